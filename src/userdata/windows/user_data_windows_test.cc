// The bookmark and sticky-note windows driven as a coder would: the Add Code command, the
// Bookmarks and Sticky Notes windows, the note dialog, and the questions of the conversion of
// old user files.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/ini.h"
#include "settings/settings_keys.h"
#include "ui/qt_message_sink.h"
#include "userdata/testing/read_only_folder.h"
#include "userdata/testing/userdata_fixture.h"
#include "userdata/user_information.h"
#include "userdata/user_stores.h"
#include "userdata/windows/add_code_dialog.h"
#include "userdata/windows/bookmark_edit_dialog.h"
#include "userdata/windows/bookmark_page_widget.h"
#include "userdata/windows/bookmarks_window.h"
#include "userdata/windows/code_type_filter.h"
#include "userdata/windows/sticky_note_page_widget.h"
#include "userdata/windows/sticky_note_window.h"
#include "userdata/windows/sticky_notes_window.h"
#include "userdata/windows/testing/modal.h"
#include "userdata/windows/user_data_commands.h"
#include "userdata/windows/user_data_requests.h"

namespace kes::userdata {
namespace {

using kes::test::whenModal;

// The fixture creates the working user if it is missing and the empty global Admin folder, so
// stores can open with or without a network installation.
class UserDataWindowsTest : public test::UserDataTest {
 protected:
  UserDataWindowsTest() {
    createWorkingUserIfMissing();
    std::filesystem::create_directories(file("userdata/Admin"));
  }

  // The stores a lookup opens, as at its start (the working user already exists).
  std::unique_ptr<UserStores> openStores(bool network) {
    // The flag is both set in the process state and passed to openUserStores, so the two always
    // agree.
    kes::state().networkInstall = network;
    return openUserStores(false, network, describe);
  }

  // These descriptions feed the stores' description column. 99213, E11.9 and 250.00 are the codes
  // the tests below check against.
  DescribeCode describe = test::tableDescriptions({{"99213", "Office visit, established patient"},
                                                   {"E11.9", "Type 2 diabetes mellitus"},
                                                   {"V01.1#", "Pedestrian injured"},
                                                   {"250.00", "Diabetes mellitus"}});
};

// Adding a bookmark and a sticky note through "Add ...", then finding both again after the
// stores are opened afresh.
TEST_F(UserDataWindowsTest, AddedBookmarkAndNoteAreFoundAfterReopening) {
  const PackedCode code = PackedCode::FromText("E11.9");
  {
    std::unique_ptr<UserStores> stores = openStores(false);
    // Each whenModal is armed before the call whose exec() it waits on. A handler arms the next
    // dialog's handler and only then accepts, so every later dialog already has a handler waiting
    // when it shows.
    whenModal<AddCodeDialog>([](AddCodeDialog& dialog) {
      EXPECT_FALSE(dialog.bookmarks().isChecked());
      EXPECT_FALSE(dialog.stickyNotes().isChecked());
      // A Space key press and a click tick the two boxes, covering both the keyboard and the mouse
      // path. targets() then holds both bits.
      QTest::keyClick(&dialog.bookmarks(), Qt::Key_Space);
      dialog.stickyNotes().click();
      EXPECT_EQ(dialog.targets(), ADD_TO_BOOKMARKS | ADD_TO_STICKY_NOTES);
      whenModal<BookmarkEditDialog>([](BookmarkEditDialog& edit) {
        EXPECT_EQ(edit.windowTitle(), "Personal Bookmark");
        // The description starts from the describe text for E11.9.
        EXPECT_EQ(edit.description().toPlainText(), "Type 2 diabetes mellitus");
        edit.description().setPlainText("Diabetes\nwithout complications");
        edit.category().setCurrentText("Endocrine");
        // This handler is armed now but runs only after edit.accept() has let the bookmark be
        // added and the new note dialog show.
        whenModal<StickyNoteWindow>([](StickyNoteWindow& note) {
          EXPECT_EQ(note.windowTitle(), "View Personal Sticky Note");
          QTest::keyClicks(&note.name(), "Follow-up");
          note.text().setPlainText("Ask for the A1c\nof last month");
          note.accept();
        });
        edit.accept();
      });
      dialog.accept();
    });
    addCode(nullptr, stores->bookmarks, stores->notes, code, "Type 2 diabetes mellitus", nullptr);
    stores->bookmarks.Save();  // as the lookup window does when it closes
  }

  // The stores are reopened from disk, which proves the bookmark and the note were both written.
  std::unique_ptr<UserStores> reopened = openStores(false);
  UserDataRequests requests;
  QSignalSpy shown(&requests, &UserDataRequests::showCodeRequested);
  whenModal<BookmarksWindow>([](BookmarksWindow& window) {
    // This is not a network installation, so only the personal page exists.
    ASSERT_EQ(window.pageCount(), 1);
    BookmarkPageWidget& page = window.page(0);
    ASSERT_EQ(page.list().model()->rowCount(), 1);
    const QModelIndex row = page.list().model()->index(0, 0);
    EXPECT_EQ(row.data().toString(), "E11.9");
    EXPECT_EQ(row.siblingAtColumn(1).data().toString(), "Endocrine");
    // The line break typed into the description shows as a space in the list.
    EXPECT_EQ(row.siblingAtColumn(2).data().toString(), "Diabetes without complications");
    EXPECT_TRUE(page.editButton().isEnabled());
    page.goToButton().click();
  });
  // Go to Bookmark closes the window with OK and forwards the code through requests exactly once.
  EXPECT_TRUE(openBookmarks(nullptr, reopened->bookmarks, false, code, &requests));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0][0].value<PackedCode>(), code);

  // The code's one note opens straight in the note dialog.
  ASSERT_EQ(reopened->notes.whichNotes(code), NOTES_FIRST_ONE);
  whenModal<StickyNoteWindow>([](StickyNoteWindow& note) {
    EXPECT_EQ(note.name().text(), "Follow-up");
    EXPECT_EQ(note.text().toPlainText(), "Ask for the A1c\nof last month");
    ASSERT_EQ(note.assigned().topLevelItemCount(), 1);
    EXPECT_EQ(note.assigned().topLevelItem(0)->text(1), "Type 2 diabetes mellitus");
    note.reject();
  });
  // With nullptr for requests, the note dialog's own signals are forwarded nowhere.
  openStickyNotesOfCode(nullptr, reopened->notes, false, code, nullptr);
}

// The global page has read-only buttons, the Delete key does nothing there, and a tooltip marks
// codes that are also personal bookmarks. Deleting on the personal page and pressing OK then
// rewrites only the personal file.
TEST_F(UserDataWindowsTest, GlobalBookmarksAreReadOnlyAndMarkCodesInBothLists) {
  dir.write("userdata/Admin/bookmark.dat",
            encodeBookmarks({{"99213", "Shared visit note", "E/M"}, {"250.00", "Shared", ""}}));
  dir.write("userdata/SINGLEUSER/bookmark.dat", encodeBookmarks({{"99213", "Mine", ""}}));
  std::unique_ptr<UserStores> stores = openStores(true);

  // Passing 250.00 as the current code selects its row, the second one, on the global page.
  BookmarksWindow window(stores->bookmarks, true, PackedCode::FromText("250.00"));
  ASSERT_EQ(window.pageCount(), 2);
  EXPECT_EQ(window.tabs().tabText(1), "Global");
  BookmarkPageWidget& global = window.page(1);
  window.tabs().setCurrentIndex(1);
  window.show();
  QAbstractItemModel& rows = *global.list().model();
  EXPECT_EQ(global.list().currentIndex().row(), 1);  // the current code's bookmark
  EXPECT_FALSE(global.editButton().isEnabled());
  EXPECT_FALSE(global.deleteButton().isEnabled());
  EXPECT_TRUE(global.goToButton().isEnabled());
  // The Delete key on the read-only page leaves both rows in place.
  QTest::keyClick(&global.list(), Qt::Key_Delete);
  EXPECT_EQ(rows.rowCount(), 2);
  EXPECT_EQ(rows.index(0, 0).data(Qt::ToolTipRole).toString(),  // 99213 is in both lists
            "Also a personal bookmark");
  EXPECT_TRUE(rows.index(1, 0).data(Qt::ToolTipRole).isNull());

  // Only CPT shown, then deleting the personal 99213 and OK: the global file is untouched.
  BookmarkPageWidget& personal = window.page(0);
  // Clicking this box switches that code type off, so only 99213 stays on the personal page.
  personal.filter().box(CT_ICD9_VOL12)->click();
  EXPECT_FALSE(personal.deleteButton().isEnabled());  // a filter change turns the buttons off
  // Row 0 of the filtered personal list is 99213, the only personal bookmark.
  personal.list().setCurrentIndex(personal.list().model()->index(0, 0));
  QTest::keyClick(&personal.list(), Qt::Key_Delete);
  EXPECT_EQ(personal.list().model()->rowCount(), 0);
  window.accept();
  // OK saved the personal file with nothing in it, and the global file still decodes to two
  // bookmarks.
  EXPECT_EQ(kes::test::TempDir::read(file("userdata/SINGLEUSER/bookmark.dat")), "");
  EXPECT_EQ(decodeBookmarks(kes::test::TempDir::read(file("userdata/Admin/bookmark.dat"))).size(),
            2u);
}

// The Sticky Notes window lists every note; View Note closes it and asks for that note, which
// then opens; the global page deletes nothing.
TEST_F(UserDataWindowsTest, StickyNotesWindowOpensOneNote) {
  // 99213 has personal notes 1 and 2, which gives the several-notes route to page 0. 250.00 has
  // global note 7.
  dir.write("userdata/SINGLEUSER/stickynotesmap.dat", "99213=1,2\r\nE11.9=2\r\n");
  dir.write("userdata/SINGLEUSER/stickynotesmaster.dat",
            "1^01/02/2024^Modifier 25^Check the note\r\n2^01/03/2024^Labs^Order A1c\r\n");
  dir.write("userdata/Admin/stickynotesmap.dat", "250.00=7\r\n");
  dir.write("userdata/Admin/stickynotesmaster.dat", "7^01/04/2024^Policy^Shared text\r\n");
  std::unique_ptr<UserStores> stores = openStores(true);
  const PackedCode code = PackedCode::FromText("99213");
  ASSERT_EQ(stores->notes.whichNotes(code), NOTES_FIRST_SEVERAL);

  UserDataRequests requests;
  QSignalSpy opened(&requests, &UserDataRequests::openStickyNoteRequested);
  // The handler checks that the global page ignores Delete, then picks a personal row and presses
  // View Note. That closes the window with Cancel and sends the request.
  whenModal<StickyNotesWindow>([](StickyNotesWindow& window) {
    ASSERT_EQ(window.pageCount(), 2);
    EXPECT_EQ(window.tabs().currentIndex(), 0);
    StickyNotePageWidget& global = window.page(1);
    EXPECT_FALSE(global.deleteButton().isEnabled());
    QTest::keyClick(&global.list(), Qt::Key_Delete);
    EXPECT_EQ(global.list().model()->rowCount(), 1);

    StickyNotePageWidget& personal = window.page(0);
    QAbstractItemModel& rows = *personal.list().model();
    // There is one row per code and note pair: 99213 with 1, 99213 with 2, and E11.9 with 2.
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(personal.list().currentIndex().row(), 0);  // the code's first note
    EXPECT_EQ(rows.index(0, 1).data().toString(), "Office visit, established patient");
    EXPECT_TRUE(personal.list().isColumnHidden(4));
    // Row 1 is 99213 with note 2, so the request reads 99213^2^0, where the final 0 names the
    // personal store.
    personal.list().setCurrentIndex(rows.index(1, 0));
    personal.viewNoteButton().click();
  });
  openStickyNotesOfCode(nullptr, stores->notes, true, code, &requests);
  ASSERT_EQ(opened.size(), 1);
  const QString request = opened[0][0].toString();
  EXPECT_EQ(request, "99213^2^0");

  whenModal<StickyNoteWindow>([](StickyNoteWindow& note) {
    EXPECT_EQ(note.name().text(), "Labs");
    // Note 2 is assigned to two codes, 99213 and E11.9.
    EXPECT_EQ(note.assigned().topLevelItemCount(), 2);
    note.reject();
  });
  EXPECT_TRUE(openStickyNote(nullptr, stores->notes, request, nullptr));
  // An unknown identifier 9 and a text with no "^" both return false without showing a dialog, so
  // no handler is armed for them.
  EXPECT_FALSE(openStickyNote(nullptr, stores->notes, "99213^9^0", nullptr));
  EXPECT_FALSE(openStickyNote(nullptr, stores->notes, "garbage", nullptr));

  // A global note is shown read-only.
  StickyNoteWindow global(*stores->notes.global(), "250.00", "7", false);
  // The dialog is built directly on the global store with newNote false, so it shows as a global
  // view.
  EXPECT_EQ(global.windowTitle(), "View Global Sticky Note");
  EXPECT_TRUE(global.text().isReadOnly());
  EXPECT_TRUE(global.name().isReadOnly());
  EXPECT_FALSE(global.enterCodes().isEnabled());
  global.assigned().topLevelItem(0)->setSelected(true);
  // Even with a row selected, Unassign stays off on a global note.
  EXPECT_FALSE(global.unassignButton().isEnabled());
}

TEST_F(UserDataWindowsTest, NoteDialogAssignsTypedCodes) {
  std::unique_ptr<UserStores> stores = openStores(false);
  // "NONE" with newNote true starts a new personal note, which begins with 99213 already assigned.
  StickyNoteWindow note(stores->notes.personal(), "99213", "NONE", true);
  note.show();
  EXPECT_FALSE(note.assignButton().isEnabled());
  QTest::keyClicks(&note.enterCodes(), "2");
  EXPECT_FALSE(note.assignButton().isEnabled());  // two characters at least
  // The entry box now reads "250.00, e11.9". The comma separates codes, and the lowercase code is
  // listed as E11.9 in row 2 after 99213 and 250.00.
  QTest::keyClicks(&note.enterCodes(), "50.00, e11.9");
  ASSERT_TRUE(note.assignButton().isEnabled());
  note.assignButton().click();
  EXPECT_TRUE(note.enterCodes().toPlainText().isEmpty());
  ASSERT_EQ(note.assigned().topLevelItemCount(), 3);
  EXPECT_EQ(note.assigned().topLevelItem(2)->text(0), "E11.9");

  // Unassign needs a selection in the assigned list.
  EXPECT_FALSE(note.unassignButton().isEnabled());
  note.assigned().setFocus();
  // Row 1 is 250.00, so after the click only 99213 and E11.9 remain.
  note.assigned().topLevelItem(1)->setSelected(true);
  ASSERT_TRUE(note.unassignButton().isEnabled());
  note.unassignButton().click();
  EXPECT_EQ(note.assigned().topLevelItemCount(), 2);

  UserDataRequests requests;
  QSignalSpy window(&requests, &UserDataRequests::stickyNotesWindowRequested);
  QObject::connect(&note, &StickyNoteWindow::stickyNotesWindowRequested, &requests,
                   &UserDataRequests::stickyNotesWindowRequested);
  note.stickyNotesButton().click();  // saves, closes and asks for the Sticky Notes window
  ASSERT_EQ(window.size(), 1);
  EXPECT_EQ(window[0][0].toString(), "99213");
  // The empty store gave the new note id 1. 250.00 was unassigned, so only 99213 and E11.9 point
  // to note 1.
  EXPECT_EQ(kes::test::TempDir::read(file("userdata/SINGLEUSER/stickynotesmap.dat")),
            "99213=1\r\nE11.9=1\r\n");
}

// A note that cannot be saved stays in the open dialog, and the user is told why.
TEST_F(UserDataWindowsTest, NoteThatCannotBeSavedStaysInTheDialog) {
  std::unique_ptr<UserStores> stores = openStores(false);
  ui::QtMessageSink boxes;
  StickyNoteWindow note(stores->notes.personal(), "99213", "NONE", true);
  note.show();
  note.text().setPlainText("Do not lose me");
  {
    // The folder is unwritable only inside this block, and the test is skipped where the folder
    // cannot be made read-only.
    test::ReadOnlyFolder readOnly(file("userdata/SINGLEUSER"));
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a read-only folder here";
    QString told;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Ignore is clicked so the message box returns, and accept() comes back with the dialog still
    // open.
    whenModal<QMessageBox>([&](QMessageBox& box) {
      told = box.text();
      icon = box.icon();
      box.button(QMessageBox::Ignore)->click();
    });
    note.accept();
    EXPECT_TRUE(told.startsWith("Unable to open file: ")) << told.toStdString();
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(note.isVisible());
    EXPECT_EQ(note.text().toPlainText(), "Do not lose me");
  }
  note.accept();  // the folder is writable again
  EXPECT_FALSE(note.isVisible());
  // A separate store read from the folder proves the text reached disk.
  StickyNoteStore reread(file("userdata/SINGLEUSER"), false, describe);
  reread.load();
  EXPECT_EQ(*reread.noteTextOfCode("99213"), "Do not lose me");
}

// The conversion of old user files asks its questions in message boxes when the working user
// is created.
TEST_F(UserDataWindowsTest, ConversionAsksBeforeConvertingOldFiles) {
  // This builds an old bookmark file: the BM1 marker, the code 99213 followed by five zero bytes,
  // the description length as four bytes lowest first, then the description.
  std::string bmk = "BM1";
  const std::string description = "Old bookmark";
  bmk += std::string("99213") + std::string(5, '\0');
  for (int shift = 0; shift < 32; shift += 8) bmk += char((description.size() >> shift) & 0xff);
  bmk += description;
  // Each case gives whether old files exist, the message box expected, the button clicked, the
  // migrateuserfiles value afterwards, and how many bookmarks end up converted.
  struct Case {
    const char* name;
    bool oldFiles;
    QMessageBox::Icon icon;
    const char* question;
    QMessageBox::StandardButton answer;
    const char* migrateAfter;
    size_t bookmarks;
  } cases[] = {
      {"old files, Yes", true, QMessageBox::Question, "The application is about to convert",
       QMessageBox::Yes, "0", 1},
      {"no old files, No", false, QMessageBox::Warning, "File ", QMessageBox::No, "1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The working user is deleted each round, so createWorkingUserIfMissing runs the conversion
    // again from scratch.
    UserInformation().deleteUserDirectory(kWorkingUser);
    std::filesystem::remove_all(file("old"));
    std::filesystem::create_directories(file("old"));
    if (c.oldFiles) {
      dir.write("old/zorv.bmk", bmk);
      dir.write("old/zorv.stk", "99213\r\nOld note\x01\x02line two\r\n");
    }
    // These settings mark a new install with user-file migration from the old folder.
    writeIniString("MISC", "newinstall", "1", kes::state().settingsPath);
    writeIniString("UPGRADE", "migrateuserfiles", "1", kes::state().settingsPath);
    writeIniString("UPGRADE", "sourcedir", file("old"), kes::state().settingsPath);

    ui::QtMessageSink boxes;
    std::vector<std::pair<QMessageBox::Icon, QString>> asked;
    // The handler runs only once, so a second message box would go unanswered. The asked.size()
    // check then catches the count.
    whenModal<QMessageBox>([&](QMessageBox& box) {
      asked.emplace_back(box.icon(), box.text());
      box.button(c.answer)->click();
    });
    ASSERT_TRUE(createWorkingUserIfMissing());
    std::unique_ptr<UserStores> stores = openUserStores(true, false, describe);
    // With old files, answering Yes converts them and sets migrateuserfiles to 0. Without them, a
    // warning starting "File " is answered No, the flag stays 1 and nothing is converted.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, c.icon);
    EXPECT_TRUE(asked[0].second.startsWith(c.question)) << asked[0].second.toStdString();
    EXPECT_EQ(readIniString("UPGRADE", "migrateuserfiles", "", kes::state().settingsPath),
              c.migrateAfter);
    EXPECT_EQ(stores->bookmarks.list(BM_PERSONAL).size(), c.bookmarks);
    // The old note for 99213 exists only when the old files were there and were converted.
    EXPECT_EQ(stores->notes.personal().hasNotes("99213"), c.oldFiles);
  }
}

}  // namespace
}  // namespace kes::userdata
