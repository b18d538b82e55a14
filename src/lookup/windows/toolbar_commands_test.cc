// The lookup window's toolbar and command buttons over the compiled data, driven as a coder
// drives them: which buttons each mode shows and when they can be used, the keys, the viewers
// and windows they open and what those send back, and the commands of the bottom row.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "display/windows/color_code_list.h"
#include "display/windows/tabular_list.h"
#include "edits/windows/cci_sheet.h"
#include "edits/windows/mapping_sheet.h"
#include "edits/windows/modifiers_window.h"
#include "edits/windows/notes_sheet.h"
#include "edits/windows/policy_sheet.h"
#include "help/windows/help_window.h"
#include "lookup/windows/lookup_commands.h"
#include "lookup/windows/lookup_dialog.h"
#include "lookup/windows/lookup_objects.h"
#include "lookup/windows/lookup_toolbar.h"
#include "lookup/windows/testing/program_env.h"
#include "lookup/windows/user_data_wiring.h"
#include "lookup/windows/viewer_commands.h"
#include "prefs/windows/preferences_sheet.h"
#include "print/windows/mprint_dlg.h"
#include "recording_sink.h"
#include "settings/settings_keys.h"
#include "ui/qt_message_sink.h"
#include "ui/text_codec.h"
#include "updates/testing/update_env.h"
#include "updates/windows/data_updates_window.h"
#include "userdata/bookmark_file.h"
#include "userdata/bookmark_store.h"
#include "userdata/sticky_note_pair.h"
#include "userdata/sticky_note_store.h"
#include "userdata/windows/add_code_dialog.h"
#include "userdata/windows/bookmark_edit_dialog.h"
#include "userdata/windows/bookmark_page_widget.h"
#include "userdata/windows/bookmarks_window.h"
#include "userdata/windows/sticky_note_window.h"

namespace kes::lookup {
namespace {

using B = ToolbarButton;

class ToolbarCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!env.ok()) GTEST_SKIP() << "no compiled data: run make data";
    // The help pages of the build, so that topics lead to their pages.
    QFile::link(QStringLiteral(KES_TEST_PROG_DIR "/help"), env.path() + QStringLiteral("/help"));
    state().networkInstall = false;
  }

  // A fresh lookup window (the previous one is closed first), showing `code` when given.
  MBaseDialog& open(int mode, const QString& code = {}) {
    dialog.reset();
    dialog = std::make_unique<MBaseDialog>(mode);
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    if (!code.isEmpty()) type(code);
    return *dialog;
  }
  void type(const QString& text) {
    dialog->searchEdit().setText(text);
    QTest::keyClick(&dialog->searchEdit(), Qt::Key_Return);
    QApplication::processEvents();
  }
  QToolButton* button(B id) const { return dialog->toolbar().button(id); }
  std::string listedCode() const { return dialog->tabularList().codeAtLine().ToText(); }

  // The enabled toolbar buttons by their names, in toolbar order.
  std::string enabledButtons() const {
    QStringList names;
    for (B id : dialog->toolbar().shown())
      if (button(id)->isEnabled()) names << button(id)->accessibleName();
    return names.join(QStringLiteral(", ")).toStdString();
  }

  // Runs `act` and hands each modal window it opens to `handle` (by default closed at once);
  // returns their titles in order.
  std::vector<std::string> modalsOpenedBy(const std::function<void()>& act,
                             std::function<void(QDialog&)> handle = {}) {
    std::vector<std::string> titles;
    QDialog* last = nullptr;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!modal || modal == last || !modal->isVisible()) return;
      last = modal;
      titles.push_back(modal->windowTitle().toStdString());
      if (handle) handle(*modal);
      else modal->reject();
    });
    poll.start();
    act();
    return titles;
  }
  // A key of the lookup window (made active again, as closing a window does on a desktop); a
  // toolbar key clicks its button after the button's short pressed look.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(dialog.get(), key, modifiers);
    QTest::qWait(150);
  }
  std::string keyOpens(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const std::vector<std::string> titles = modalsOpenedBy([&] { press(key, modifiers); });
    return titles.empty() ? "" : titles.front();
  }

  // The page the help window shows (it stays with the window that asked for it).
  static std::string helpShown(QWidget* asker) {
    const QUrl page = help::helpWindow(asker).source();
    return (page.fileName() + '#' + page.fragment()).toStdString();
  }
  std::string helpShown() const { return helpShown(dialog.get()); }

  testing::ProgramEnv env{QStringLiteral(KES_TEST_PROG_DIR)};
  kes::test::RecordingSink sink;
  std::unique_ptr<MBaseDialog> dialog;
};

TEST_F(ToolbarCommands, CptModeShowsItsButtonsInOrderWithoutDrgAndMapping) {
  open(4);
  QStringList order;
  int lastX = -1;
  for (QToolButton* b : dialog->toolbar().findChildren<QToolButton*>()) {
    EXPECT_GT(b->x(), lastX);  // laid out from the start of the toolbar
    lastX = b->x();
    order << b->accessibleName();
  }
  EXPECT_EQ(order.join(", "),
            "Sticky Notes, Bookmarks, Color coding Legend, CMS Policy, Surgical crosscodes, Unbundles, "
            "Modifiers, Annotations, Notes");
  EXPECT_EQ(button(B::Drg), nullptr);
  EXPECT_EQ(button(B::Mapping), nullptr);
  EXPECT_EQ(button(B::Cms)->toolTip(), "CMS Policy <F9>");
  // Before a code is chosen only the sticky notes and bookmarks can be used.
  EXPECT_EQ(enabledButtons(), "Sticky Notes, Bookmarks");
}

// Each button is usable when the current code has what its viewer shows.
TEST_F(ToolbarCommands, ButtonsFollowWhatTheCodeHas) {
  struct Case {
    int mode;
    const char* code;
    const char* enabled;
  };
  const Case cases[] = {
      {10, "99201",
       "Sticky Notes, Bookmarks, Color coding Legend, CMS Policy, Surgical crosscodes, Unbundles, Modifiers, "
       "Annotations, Notes"},
      {10, "00102", "Sticky Notes, Bookmarks, Color coding Legend"},
      {10, "11000", "Sticky Notes, Bookmarks, Color coding Legend, Surgical crosscodes, Unbundles"},
      {10, "J1100",
       "Sticky Notes, Bookmarks, Color coding Legend, CMS Policy, Surgical crosscodes, Modifiers, Annotations, Notes"},
      {10, "250.00", "Sticky Notes, Bookmarks, Color coding Legend, DRG crosscodes, Annotations, Notes"},
      {2, "45.13", "Sticky Notes, Bookmarks, Color coding Legend, DRG crosscodes, Surgical crosscodes, Notes"},
      {8, "E10.9", "Sticky Notes, Bookmarks, Color coding Legend, Notes, ICD-10-CM to ICD-9-CM mapping"},
  };
  for (const Case& c : cases) {
    open(c.mode, c.code);
    EXPECT_EQ(enabledButtons(), c.enabled) << c.code;
  }
  // A search that finds nothing leaves no code chosen: the viewers of a code are off again.
  modalsOpenedBy([&] { type("qqqxxqq zzzxqq"); });  // (a spelling question is left unanswered)
  EXPECT_EQ(enabledButtons(), "Sticky Notes, Bookmarks");
}

// Each key opens its viewer, titled with the code; a key whose button is off does nothing.
TEST_F(ToolbarCommands, FunctionKeysOpenTheirViewersTitledWithTheCode) {
  struct Case {
    int mode;
    const char* code;
    Qt::Key key;
    const char* title;
  };
  const Case cases[] = {
      {4, "99201", Qt::Key_F3, "CPT Section Notes - 99201"},
      {4, "99201", Qt::Key_F4, "CPT Lay Descriptions - 99201"},
      {4, "11000", Qt::Key_F6, "CCI For 11000"},
      {4, "99201", Qt::Key_F7, "CPT Crosscodes - 99201"},
      {10, "250.00", Qt::Key_F8, "DRG Crosscodes - 250.00"},
      {5, "J1100", Qt::Key_F9, "CMS Pub-100 References - J1100"},
  };
  for (const Case& c : cases) {
    open(c.mode, c.code);
    EXPECT_EQ(keyOpens(c.key), c.title) << c.code;
  }
  EXPECT_EQ(keyOpens(Qt::Key_F10, Qt::AltModifier), "Bookmarks");

  open(4, "00102");  // no CCI edits for this code
  ASSERT_FALSE(button(B::Unbundles)->isEnabled());
  EXPECT_EQ(keyOpens(Qt::Key_F6), "");
  EXPECT_EQ(keyOpens(Qt::Key_F8), "");  // no DRG button in the CPT mode

  open(8, "E10.9");
  EXPECT_EQ(modalsOpenedBy([&] { button(B::Mapping)->click(); }), std::vector<std::string>{"ICD-10-CM to ICD-9-CM - E10.9"});
}

TEST_F(ToolbarCommands, ModifierWindowsOnePerBookMadeAfreshAfterClosing) {
  open(10, "99201");
  const auto& windows = dialog->commands().viewers().modifierWindows();
  press(Qt::Key_F5);
  edits::ui::ModifiersWindow* cpt = windows.window(CT_CPT);
  ASSERT_NE(cpt, nullptr);
  EXPECT_TRUE(cpt->isVisible());
  EXPECT_FALSE(cpt->isModal());
  EXPECT_EQ(cpt->windowTitle().toStdString(), "CPT Modifiers - 99201");
  press(Qt::Key_F5);
  EXPECT_EQ(windows.window(CT_CPT), cpt);
  EXPECT_EQ(dialog->findChildren<edits::ui::ModifiersWindow*>().size(), 1u);

  type("J1100");  // Enter in the search edit leaves the modifier window open
  EXPECT_TRUE(cpt->isVisible());
  press(Qt::Key_F5);
  ASSERT_NE(windows.window(CT_HCPCS), nullptr);
  EXPECT_EQ(windows.window(CT_CPT), cpt);

  dialog->commands().viewers().windowClosed(edits::ui::PolicySheet::kWindowNumber);  // ignored
  cpt->hide();  // its OK: the window reports 33001 and the lookup window lets it go
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windows.window(CT_CPT), nullptr);
  EXPECT_NE(windows.window(CT_HCPCS), nullptr);
  type("99201");
  button(B::Modifiers)->click();
  EXPECT_NE(windows.window(CT_CPT), nullptr);
}

// What the viewers send back: a picked code is shown, a primary procedure of an add-on code
// too, and MAP fills the mapped code.
TEST_F(ToolbarCommands, ViewersHandTheirPicksToTheLookupWindow) {
  open(4, "11000");
  std::string picked;
  modalsOpenedBy([&] { button(B::Unbundles)->click(); }, [&](QDialog& d) {
    auto* page = static_cast<edits::ui::CciSheet&>(d).page(0);
    page->list()->setCurrentIndex(page->list()->model()->index(0, 0));
    picked = page->selectedCode().toStdString();
    static_cast<edits::ui::CciSheet&>(d).selectButton()->click();
  });
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(listedCode(), picked);

  type("11001");
  std::string primary;
  const std::vector<std::string> titles = modalsOpenedBy(
      [&] { emit dialog->legend().primaryProceduresRequested(dialog->currentCode()); }, [&](QDialog& d) {
        auto& sheet = static_cast<edits::ui::NotesSheet&>(d);
        QListView* list = sheet.primaryList();
        ASSERT_TRUE(list && sheet.tabs()->currentWidget()->isAncestorOf(list));
        list->setCurrentIndex(list->model()->index(0, 0));
        primary = list->currentIndex().data().toString().section(' ', 0, 0).toStdString();
        sheet.selectButton()->click();
      });
  EXPECT_EQ(titles.size(), 1u);
  EXPECT_EQ(listedCode(), primary);

  type("99201");
  emit dialog->legend().primaryProceduresRequested(dialog->currentCode());
  EXPECT_EQ(sink.texts().back(), "Code:  99201  does not have any Primary Px Data associated to it");

  open(8, "E10.9");
  modalsOpenedBy([&] { button(B::Mapping)->click(); }, [&](QDialog& d) {
    auto& sheet = static_cast<edits::ui::MappingSheet&>(d);
    sheet.list(0)->setCurrentIndex(sheet.list(0)->model()->index(0, 0));
    sheet.mapButton()->click();
  });
  EXPECT_TRUE(dialog->targetEdit().text().contains(" - "));
  dialog->okButton().click();
  EXPECT_FALSE(dialog->mappedCode().isEmpty());
  EXPECT_EQ(dialog->chosenCode(), "E10.9");
}

TEST_F(ToolbarCommands, PolicyRequestOfTheLegendOpensTheSheetAndReturnsToTheListing) {
  open(5, "J1100");
  dialog->searchEdit().setFocus();
  EXPECT_EQ(modalsOpenedBy([&] { emit dialog->legend().policyRequested(dialog->currentCode()); }),
            std::vector<std::string>{"CMS Pub-100 References - J1100"});
  EXPECT_EQ(dialog->focusWidget(), &dialog->tabularList());
}

// A bookmark and a sticky note added with "&Add ..." are there when the window opens again.
TEST_F(ToolbarCommands, AddedBookmarkAndStickyNoteAreFoundAfterReopening) {
  open(4, "99201");
  QPushButton* add = dialog->commandButton(Command::Add);
  ASSERT_TRUE(add->isEnabled());
  const std::vector<std::string> titles = modalsOpenedBy([&] { add->click(); }, [](QDialog& d) {
    if (auto* addCode = qobject_cast<userdata::AddCodeDialog*>(&d)) {
      addCode->bookmarks().setChecked(true);
      addCode->stickyNotes().setChecked(true);
      addCode->accept();
    } else if (auto* edit = qobject_cast<userdata::BookmarkEditDialog*>(&d)) {
      edit->category().setCurrentText("Visits");
      edit->accept();
    } else if (auto* note = qobject_cast<userdata::StickyNoteWindow*>(&d)) {
      note->name().setText("Check");
      note->text().setPlainText("Ask for the old chart");
      note->accept();
    }
  });
  EXPECT_EQ(titles, (std::vector<std::string>{"Add Code", "Personal Bookmark", "View Personal Sticky Note"}));
  EXPECT_EQ(dialog->legend().rowText(static_cast<int>(dialog->legend().entries().size()) - 1), "Sticky Notes");

  open(4, "99201");
  EXPECT_EQ(dialog->legend().rowText(static_cast<int>(dialog->legend().entries().size()) - 1), "Sticky Notes");
  EXPECT_EQ(dialog->tabularList().model().stickyNoteOf(dialog->tabularList().selectedRow()),
            "PERSONAL: Ask for the old chart");
  std::string bookmark;
  modalsOpenedBy([&] { button(B::Bookmarks)->click(); }, [&](QDialog& d) {
    auto& page = static_cast<userdata::BookmarksWindow&>(d).page(0);
    const QModelIndex row = page.list().model()->index(0, 0);
    bookmark = (row.data().toString() + " " + row.siblingAtColumn(1).data().toString()).toStdString();
    d.reject();
  });
  EXPECT_EQ(bookmark, "99201 Visits");
  // The note of the code opens from the sticky-note button.
  EXPECT_EQ(modalsOpenedBy([&] { button(B::StickyNotes)->click(); }), std::vector<std::string>{"View Personal Sticky Note"});
}

// The requests of the listing, the legend and the note and bookmark windows reach the windows
// they name, and a bookmark's Go to Bookmark shows its code.
TEST_F(ToolbarCommands, NoteAndBookmarkRequestsOpenTheirWindows) {
  open(4, "99201");
  LookupObjects& objects = dialog->commands().objects();
  userdata::StickyNoteStore& personal = objects.stickyNotes()->personal();
  const std::string first = personal.addNoteToCode("99201", "Payer", "Call the payer first", userdata::kRemovedNote).value();
  personal.addNoteToCode("99201", "Chart", "Ask for the old chart", userdata::kRemovedNote);
  objects.bookmarks()->list(userdata::BM_PERSONAL).push_back({"11000", "Debridement", "Surgery"});
  type("99201");  // the listing and the legend read the notes afresh

  UserDataCommands& userData = dialog->commands().userData();
  struct Case {
    const char* request;
    std::function<void()> send;
    const char* title;
  };
  const Case cases[] = {
      {"1174 view sticky notes", [&] { emit dialog->tabularList().viewStickyNotesRequested(4); }, "Sticky Notes"},
      {"1160 the code's notes", [&] { emit dialog->legend().stickyNotesOfCodeRequested(dialog->currentCode()); }, "Sticky Notes"},
      {"1161 one note", [&] { userData.openStickyNote(QString::fromStdString("99201^" + first + "^0")); },
       "View Personal Sticky Note"},
      {"1163 notes window of a code", [&] { userData.openStickyNotesWindow("99201"); }, "Sticky Notes"},
      {"1175 view bookmarks", [&] { emit dialog->tabularList().viewBookmarksRequested(1); }, "Bookmarks"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(modalsOpenedBy(c.send), std::vector<std::string>{c.title}) << c.request;

  modalsOpenedBy([&] { button(B::Bookmarks)->click(); }, [](QDialog& d) {
    userdata::BookmarkPageWidget& page = static_cast<userdata::BookmarksWindow&>(d).page(0);
    page.list().setCurrentIndex(page.list().model()->index(0, 0));
    page.goToButton().click();
    if (d.isVisible()) d.reject();
  });
  EXPECT_EQ(listedCode(), "11000");

  open(4);  // no code yet: every note, every bookmark
  EXPECT_EQ(modalsOpenedBy([&] { button(B::StickyNotes)->click(); }), std::vector<std::string>{"Sticky Notes"});
  EXPECT_EQ(modalsOpenedBy([&] { button(B::Bookmarks)->click(); }), std::vector<std::string>{"Bookmarks"});
}

TEST_F(ToolbarCommands, NetworkInstallationShowsAdminAndReadOnlyGlobalBookmarks) {
  open(4);
  auto admin = [&] {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == "Ad&min") return b;
    return static_cast<QPushButton*>(nullptr);
  };
  ASSERT_NE(admin(), nullptr);
  EXPECT_FALSE(admin()->isVisibleTo(dialog.get()));

  const std::string admins = env.path().toStdString() + "/userdata/Admin/";
  QDir().mkpath(QString::fromStdString(admins));
  QFile global(QString::fromStdString(admins + "bookmark.dat"));
  ASSERT_TRUE(global.open(QIODevice::WriteOnly));
  global.write(QByteArray::fromStdString(userdata::encodeBookmarks({{"99201", "Shared visit", "E/M"}})));
  global.close();
  state().networkInstall = true;
  open(4, "99201");
  EXPECT_TRUE(admin()->isVisible());
  modalsOpenedBy([&] { press(Qt::Key_F10, Qt::AltModifier); }, [](QDialog& d) {
    auto& window = static_cast<userdata::BookmarksWindow&>(d);
    ASSERT_EQ(window.pageCount(), 2);
    window.tabs().setCurrentIndex(1);
    userdata::BookmarkPageWidget& page = window.page(1);
    EXPECT_EQ(page.list().model()->rowCount(), 1);
    EXPECT_FALSE(page.editButton().isEnabled());
    EXPECT_FALSE(page.deleteButton().isEnabled());
    d.reject();
  });
}

// A new installation set up to take over the old bookmark and sticky-note files converts
// them when the lookup window creates the working user, after asking; never again after.
TEST_F(ToolbarCommands, OldUserFilesAreConvertedWhenTheWorkingUserIsCreated) {
  writeSetting(keys::kNewInstall, "1");
  writeSetting(keys::kMigrateUserFiles, "1");
  QFile bookmarks(env.path() + "/zorv.bmk");
  ASSERT_TRUE(bookmarks.open(QIODevice::WriteOnly));
  const QByteArray description("Office visit, new");
  bookmarks.write("bm1");
  bookmarks.write(QByteArray("99201").leftJustified(10, '\0'));
  const int32_t length = static_cast<int32_t>(description.size());
  bookmarks.write(reinterpret_cast<const char*>(&length), 4);
  bookmarks.write(description);
  bookmarks.close();
  QFile notes(env.path() + "/zorv.stk");
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("99201\r\nCall the payer first\r\n");
  notes.close();

  sink.answers = {Answer::Yes};
  open(4, "99201");
  ASSERT_FALSE(sink.shown.empty());
  EXPECT_EQ(sink.shown[0].buttons, Buttons::YesNo);
  EXPECT_TRUE(sink.shown[0].text.starts_with("The application is about to convert the old bookmarks"));
  const auto& converted = dialog->commands().objects().bookmarks()->list(userdata::BM_PERSONAL);
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0].description, "Office visit, new");
  EXPECT_EQ(dialog->tabularList().model().stickyNoteOf(dialog->tabularList().selectedRow()),
            "PERSONAL: Call the payer first");

  const size_t asked = sink.shown.size();
  open(4);  // the working user exists now
  EXPECT_EQ(sink.shown.size(), asked);
}

TEST_F(ToolbarCommands, PreferencesAreTakenOver) {
  open(10, "fracture femur");
  ASSERT_GT(dialog->totalMatches().text().toInt(), 0);
  modalsOpenedBy([&] { dialog->commandButton(Command::Preferences)->click(); }, [](QDialog& d) {
    auto& sheet = static_cast<prefs::PreferencesSheet&>(d);
    ASSERT_NE(sheet.searchBox(CT_ICD10CM), nullptr);
    sheet.searchBox(CT_ICD10CM)->setChecked(false);
    sheet.accept();
  });
  EXPECT_EQ(dialog->searchOptions().defaultSearchAll, CT_ALL & ~CT_ICD10CM);
  EXPECT_EQ(readPreference(keys::kDefaultSearchAll), CT_ALL & ~CT_ICD10CM);
  EXPECT_EQ(dialog->totalMatches().text(), "0");  // the results of the old mask are gone
  EXPECT_TRUE(dialog->resultTree().records().empty());

  open(4, "office outpatient new");  // the mask belongs to the all-codes mode only
  const QString matches = dialog->totalMatches().text();
  modalsOpenedBy([&] { dialog->commandButton(Command::Preferences)->click(); }, [](QDialog& d) {
    auto& sheet = static_cast<prefs::PreferencesSheet&>(d);
    EXPECT_EQ(sheet.searchBox(CT_CPT), nullptr);
    sheet.resultsOrder().setCurrentIndex(1);
    sheet.accept();
  });
  EXPECT_EQ(dialog->searchOptions().viewResultsBy, 1);
  EXPECT_EQ(dialog->totalMatches().text(), matches);

  // Another CCI edition is in force at once: a code only the first edition lists has no
  // unbundles any more.
  type("27232");
  ASSERT_TRUE(button(B::Unbundles)->isEnabled());
  modalsOpenedBy([&] { dialog->commandButton(Command::Preferences)->click(); }, [](QDialog& d) {
    auto& sheet = static_cast<prefs::PreferencesSheet&>(d);
    sheet.cciVersion().setCurrentIndex(1);
    sheet.accept();
  });
  EXPECT_FALSE(button(B::Unbundles)->isEnabled());
  EXPECT_EQ(keyOpens(Qt::Key_F6), "");
}

// The data-update command through the loopback server: Update stages the packages, the user
// is told, and the program ends.
TEST_F(ToolbarCommands, DataUpdateStagesThePackagesAndEndsTheProgram) {
  writeSetting(keys::kShowDataUpdatesButton, "0");
  open(4);
  EXPECT_FALSE(dialog->commandButton(Command::DataUpdates)->isVisibleTo(dialog.get()));

  updates::testing::UpdateEnv server;  // (makes its own program directory current)
  initProcessState(env.path().toStdString() + "/");
  writeSetting(keys::kProductVersion, "2013.3.001");  // the version the packages are for
  initProcessState(env.path().toStdString() + "/");
  server.settings = state().settingsPath;
  server.setting("ServerName", server.server.baseUrl());
  server.setting("NoProxy", "*");
  server.setting("PublicKey", server.key.publicKey);
  server.manifest({server.publish("2013_3_002", "dir/a.tar.xz", {{"a.dat", "a"}})});
  writeSetting(keys::kShowDataUpdatesButton, "1");
  open(4);
  QPushButton* command = dialog->commandButton(Command::DataUpdates);
  ASSERT_TRUE(command->isVisible() && command->isEnabled());
  // The offers load while the dialog's event loop runs: wait for them from that loop, not
  // inside it, or the download would wait for this handler.
  modalsOpenedBy([&] { command->click(); }, [&](QDialog& d) {
    auto& updates = static_cast<updates::DataUpdatesDialog&>(d);
    auto* list = updates.findChild<QAbstractItemView*>();
    auto* offered = new QTimer(&updates);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(offered, &QTimer::timeout, [&updates, list, offered, waited] {
      if (list->model()->rowCount() == 1) {
        offered->stop();
        updates.runUpdate();
      } else if (waited.elapsed() > 10000) {
        offered->stop();
        ADD_FAILURE() << "no update offered";
        updates.done(QDialog::Rejected);
      }
    });
    offered->start(20);
  });
  EXPECT_TRUE(QFile::exists(env.path() + "/DataUpdates/a.dat"));
  EXPECT_EQ(sink.quitRequests, std::vector<int>{0});
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
}

// Print, History and Add need a chosen code; Print shows Page Setup first, then the reports of
// the code, and gives the focus back to the listing.
TEST_F(ToolbarCommands, PrintHistoryAndAdd) {
  open(4);
  for (Command c : {Command::Print, Command::History, Command::Add})
    EXPECT_FALSE(dialog->commandButton(c)->isEnabled());
  type("99201");
  for (Command c : {Command::Print, Command::History, Command::Add})
    EXPECT_TRUE(dialog->commandButton(c)->isEnabled());

  dialog->searchEdit().setFocus();
  std::string selected;
  const std::vector<std::string> titles = modalsOpenedBy([&] { dialog->commandButton(Command::Print)->click(); },
                                            [&](QDialog& d) {
                                              if (auto* report = qobject_cast<print::MPrintDlg*>(&d))
                                                selected = report->findChild<QLineEdit*>()->text().toStdString();
                                              d.reject();  // Page Setup cancelled: the reports all the same
                                            });
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[1], "Print Report");
  EXPECT_EQ(selected, "99201");
  EXPECT_EQ(dialog->focusWidget(), &dialog->tabularList());
  EXPECT_EQ(listedCode(), "99201");
}

// Help opens the page of the current code's book (the contents without a code), F1 the
// contents, and the Help of the windows it opens their own topics.
TEST_F(ToolbarCommands, HelpOpensTheTopicOfTheBookAndOfEachWindow) {
  struct Case {
    int mode;
    const char* code;
    const char* page;
  };
  const Case cases[] = {{4, "99201", "code_books.html#cpt"},
                        {5, "J1100", "code_books.html#hcpcs"},
                        {2, "45.13", "code_books.html#icd9"},
                        {8, "E10.9", "index.html#"},
                        {10, "", "index.html#"}};
  for (const Case& c : cases) {
    open(c.mode, c.code);
    dialog->commandButton(Command::Help)->click();
    EXPECT_EQ(helpShown(), c.page) << c.code;
  }
  open(4, "11000");
  std::string shown;
  modalsOpenedBy([&] { press(Qt::Key_F6); }, [&](QDialog& d) {
    static_cast<edits::ui::CciSheet&>(d).helpButton()->click();
    shown = helpShown(&d);
    d.reject();
  });
  EXPECT_EQ(shown, "unbundles.html#");
  modalsOpenedBy([&] { dialog->commandButton(Command::Print)->click(); }, [&](QDialog& d) {
    if (auto* report = qobject_cast<print::MPrintDlg*>(&d)) {
      report->helpButton()->click();
      shown = helpShown(&d);
    }
    d.reject();
  });
  EXPECT_EQ(shown, "printing.html#");
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  QTest::keyClick(dialog.get(), Qt::Key_F1);
  EXPECT_EQ(helpShown(), "index.html#");
  EXPECT_EQ(modalsOpenedBy([&] { dialog->commandButton(Command::DataVersions)->click(); }),
            std::vector<std::string>{"Data Version"});
}

TEST_F(ToolbarCommands, DoubleClickOnTheBackgroundShowsTheVersion) {
  state().productVersion = "Version 2013.3.001";
  open(4);
  QTest::mouseDClick(dialog.get(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(sink.texts().back(), "Current version of ZORV is - Version 2013.3.001");
}

// The boxes of the process open over the lookup window shown, not over nothing.
TEST_F(ToolbarCommands, MessageBoxesOpenOverTheLookupWindow) {
  ui::QtMessageSink boxes;
  open(4);
  EXPECT_EQ(boxes.owner(), dialog.get());
  QWidget* boxParent = nullptr;
  const std::vector<std::string> titles =
      modalsOpenedBy([&] { QTest::mouseDClick(dialog.get(), Qt::LeftButton, {}, QPoint(2, 2)); },
                     [&](QDialog& box) {
                       boxParent = box.parentWidget();
                       box.reject();
                     });
  EXPECT_EQ(titles.size(), 1u);
  EXPECT_EQ(boxParent, dialog.get());
  dialog->hide();
  EXPECT_EQ(boxes.owner(), nullptr);
}

}  // namespace
}  // namespace kes::lookup
