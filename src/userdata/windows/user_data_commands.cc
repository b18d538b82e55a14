/*
 * Opens the bookmark and sticky-note dialogs modally over the caller's stores. When a
 * UserDataRequests object is given, each dialog's outgoing signals are connected to the matching
 * UserDataRequests signals before exec(), and those connections end when the stack-held dialog is
 * destroyed. openStickyNotes uses a whichNotes value to choose between the Sticky Notes window and
 * a single note dialog. Every single-note open goes through runNote. Text requests such as
 * "code^identifier^flag" are split by openStickyNote, and the flag picks the store.
 */
#include "userdata/windows/user_data_commands.h"

#include <QStringList>

#include "ui/text_codec.h"
#include "userdata/code_text.h"
#include "userdata/windows/add_code_dialog.h"
#include "userdata/windows/bookmark_edit_dialog.h"
#include "userdata/windows/bookmarks_window.h"
#include "userdata/windows/sticky_note_window.h"
#include "userdata/windows/sticky_notes_window.h"
#include "userdata/windows/user_data_requests.h"

namespace kes::userdata {

namespace {

// These are the tab indices of StickyNotesWindow: personal first, global second.
constexpr int kPersonalPage = 0;
constexpr int kGlobalPage = 1;

// Runs a note dialog on `store`; false when it has no such note.
bool runNote(QWidget* parent, StickyNoteStore& store, const std::string& code,
             const std::string& identifier, bool newNote, UserDataRequests* requests) {
  // When found() is false, the dialog is destroyed without ever being shown, and the caller gets
  // false.
  StickyNoteWindow window(store, code, identifier, newNote, parent);
  if (!window.found()) return false;
  if (requests)
    QObject::connect(&window, &StickyNoteWindow::stickyNotesWindowRequested, requests,
                     &UserDataRequests::stickyNotesWindowRequested);
  window.exec();
  return true;
}

}  // namespace

bool openBookmarks(QWidget* parent, MBookMark& bookmarks, bool network, const PackedCode& current,
                   UserDataRequests* requests) {
  BookmarksWindow window(bookmarks, network, current, parent);
  if (requests)
    QObject::connect(&window, &BookmarksWindow::showCodeRequested, requests,
                     &UserDataRequests::showCodeRequested);
  return window.exec() == QDialog::Accepted;
}

void addCode(QWidget* parent, MBookMark& bookmarks, StickyNotePair& notes, const PackedCode& code,
             const QString& lineText, UserDataRequests* requests) {
  AddCodeDialog dialog(ui::fromData(code.ToText()), lineText, parent);
  // A cancelled Add Code dialog adds nothing. targets() is a bit set, so both actions can run, the
  // bookmark first.
  if (dialog.exec() != QDialog::Accepted) return;
  const int targets = dialog.targets();
  if (targets & ADD_TO_BOOKMARKS)
    bookmarks.Add(code, ui::toData(lineText), BM_PERSONAL, bookmarkEditor(parent));
  // The new note opens only after the bookmark editor has closed, so the two dialogs appear one
  // after the other.
  if (targets & ADD_TO_STICKY_NOTES) openNewStickyNote(parent, notes, code, requests);
}

void openStickyNotesOfCode(QWidget* parent, StickyNotePair& notes, bool network,
                           const PackedCode& code, UserDataRequests* requests) {
  // whichNotes chooses the route, so the caller does not need to know how many notes the code has
  // or in which store they are.
  openStickyNotes(parent, notes, network, code, notes.whichNotes(code), requests);
}

void openStickyNotes(QWidget* parent, StickyNotePair& notes, bool network, const PackedCode& code,
                     int which, UserDataRequests* requests) {
  // The Sticky Notes window gets the key after withoutMark, while the single-note dialogs get the
  // key unchanged.
  const std::string key = codeKeyText(code);
  switch (which) {
    case NOTES_FIRST_SEVERAL:
      openStickyNotesWindow(parent, notes, network, kPersonalPage, ui::fromData(withoutMark(key)),
                            requests);
      return;
    case NOTES_OTHER_SEVERAL:
      openStickyNotesWindow(parent, notes, network, kGlobalPage, ui::fromData(withoutMark(key)),
                            requests);
      return;
    case NOTES_FIRST_ONE:
      // With exactly one note, the note dialog opens directly on that store with kRemovedNote as
      // the identifier and newNote false. Its return value is ignored here.
      runNote(parent, notes.personal(), key, std::string(kRemovedNote), false, requests);
      return;
    case NOTES_OTHER_ONE:
      // When there is no global store, nothing opens.
      if (notes.global())
        runNote(parent, *notes.global(), key, std::string(kRemovedNote), false, requests);
      return;
    default:
      // Every note, on the global page (the personal page outside a network installation).
      openStickyNotesWindow(parent, notes, network, kGlobalPage,
                            QString::fromLatin1(kShowAllNotes.data(), kShowAllNotes.size()),
                            requests);
  }
}

bool openStickyNotesWindow(QWidget* parent, StickyNotePair& notes, bool network, int page,
                           const QString& codeText, UserDataRequests* requests) {
  // ui::toData converts the Qt text into the std::string form the sheet takes for the code to
  // select.
  StickyNotesWindow window(notes, network, page, ui::toData(codeText), parent);
  if (requests) {
    QObject::connect(&window, &StickyNotesWindow::showCodeRequested, requests,
                     &UserDataRequests::showCodeRequested);
    QObject::connect(&window, &StickyNotesWindow::openStickyNoteRequested, requests,
                     &UserDataRequests::openStickyNoteRequested);
  }
  // This is true only when the window closed through accept(), which happens only after the sheet
  // saved.
  return window.exec() == QDialog::Accepted;
}

bool openStickyNote(QWidget* parent, StickyNotePair& notes, const QString& request,
                    UserDataRequests* requests) {
  // For example, "99213^2^0" splits into code 99213, identifier 2 and flag 0. Any flag other than
  // "1" means the personal store. A request with other than three parts, or with an empty code or
  // identifier, returns false without opening anything.
  const QStringList parts = request.split(QLatin1Char('^'));
  if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty()) return false;
  StickyNoteStore* store = parts[2] == QLatin1String("1") ? notes.global() : &notes.personal();
  // A global request with no global store fails here.
  if (!store) return false;
  return runNote(parent, *store, ui::toData(parts[0]), ui::toData(parts[1]), false, requests);
}

bool openNewStickyNote(QWidget* parent, StickyNotePair& notes, const PackedCode& code,
                       UserDataRequests* requests) {
  // With newNote true and the kRemovedNote identifier, the dialog starts a fresh note in the
  // personal store for this code.
  return runNote(parent, notes.personal(), codeKeyText(code), std::string(kRemovedNote), true,
                 requests);
}

}  // namespace kes::userdata
