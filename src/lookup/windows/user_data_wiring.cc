/*
 * Connects the lookup window's bookmark and sticky-note buttons, the Add command, the listing's
 * and legend's sticky-note and bookmark requests, and the sticky-note text shown per code to the
 * userdata windows. Each window is opened on the dialog's current code and is given relay_, whose
 * requests come back into these slots or straight to the dialog. Every slot first asks
 * LookupObjects for the stores and does nothing when a needed store is absent. All slots except
 * openBookmarks finish by showing the current code again.
 */
#include "lookup/windows/user_data_wiring.h"

#include "display/windows/color_code_list.h"
#include "display/windows/tabular_list.h"
#include "lookup/windows/lookup_dialog.h"
#include "lookup/windows/lookup_objects.h"
#include "ui/text_codec.h"
#include "userdata/sticky_note_pair.h"
#include "userdata/windows/user_data_commands.h"

namespace kes::lookup {

// Registers the handlers on the dialog, then connects the signals. The lambdas capture this, so
// this object must outlive the dialog's use of them.
UserDataCommands::UserDataCommands(MBaseDialog& dialog, LookupObjects& objects)
    : dialog_(dialog), objects_(objects) {
  dialog.setToolbarHandler(ToolbarButton::StickyNotes, [this] { openStickyNotesOfCode(); });
  dialog.setToolbarHandler(ToolbarButton::Bookmarks, [this] { openBookmarks(); });
  dialog.setCommandHandler(Command::Add, [this] { addCode(); });
  // Yields no text when there is no sticky-note store. Otherwise it returns the store's short text
  // for the code, read with the network setting.
  dialog.setStickyNotes([this](const PackedCode& code) -> std::optional<std::string> {
    const userdata::StickyNotePair* notes = objects_.stickyNotes();
    return notes ? notes->shortTextOfCode(code, objects_.network()) : std::nullopt;
  });

  auto& list = dialog.tabularList();
  connect(&list, &kes::display::MTabularList::viewStickyNotesRequested, this, &UserDataCommands::openStickyNotes);
  connect(&list, &kes::display::MTabularList::viewBookmarksRequested, this, &UserDataCommands::openBookmarks);
  connect(&dialog.legend(), &kes::display::ColorCodeList::stickyNotesOfCodeRequested, this,
          &UserDataCommands::openStickyNotesOfCode);
  // A request to show a code skips this class and goes straight to the dialog.
  connect(&relay_, &userdata::UserDataRequests::showCodeRequested, &dialog, &MBaseDialog::showCode);
  connect(&relay_, &userdata::UserDataRequests::openStickyNoteRequested, this, &UserDataCommands::openStickyNote);
  connect(&relay_, &userdata::UserDataRequests::stickyNotesWindowRequested, this,
          &UserDataCommands::openStickyNotesWindow);
}

void UserDataCommands::openBookmarks() {
  // Only this slot leaves the current code as it is afterwards.
  if (userdata::MBookMark* bookmarks = objects_.bookmarks())
    userdata::openBookmarks(&dialog_, *bookmarks, objects_.network(), dialog_.currentCode(), &relay_);
}

void UserDataCommands::openStickyNotesOfCode() {
  if (userdata::StickyNotePair* notes = objects_.stickyNotes())
    userdata::openStickyNotesOfCode(&dialog_, *notes, objects_.network(), dialog_.currentCode(), &relay_);
  showCurrentAgain();
}

void UserDataCommands::openStickyNotes(int which) {
  if (userdata::StickyNotePair* notes = objects_.stickyNotes())
    userdata::openStickyNotes(&dialog_, *notes, objects_.network(), dialog_.currentCode(), which, &relay_);
  showCurrentAgain();
}

void UserDataCommands::openStickyNote(const QString& request) {
  if (userdata::StickyNotePair* notes = objects_.stickyNotes())
    userdata::openStickyNote(&dialog_, *notes, request, &relay_);
  showCurrentAgain();
}

void UserDataCommands::openStickyNotesWindow(const QString& codeText) {
  userdata::StickyNotePair* notes = objects_.stickyNotes();
  if (!notes) return;
  // On the page of the store that holds the code's notes.
  const int which = notes->whichNotes(PackedCode::FromText(ui::toData(codeText)));
  const int page = which == userdata::NOTES_OTHER_SEVERAL || which == userdata::NOTES_OTHER_ONE ? 1 : 0;
  userdata::openStickyNotesWindow(&dialog_, *notes, objects_.network(), page, codeText, &relay_);
  showCurrentAgain();
}

void UserDataCommands::addCode() {
  userdata::MBookMark* bookmarks = objects_.bookmarks();
  userdata::StickyNotePair* notes = objects_.stickyNotes();
  const int row = dialog_.tabularList().selectedRow();
  // Returns silently when either store is missing or when no listing row is selected (a negative
  // row).
  if (!bookmarks || !notes || row < 0) return;
  // The text of the selected listing line, converted from the data encoding to a QString for the
  // add window.
  const QString lineText = ui::fromData(dialog_.tabularList().listing().lineText(row, true));
  userdata::addCode(&dialog_, *bookmarks, *notes, dialog_.currentCode(), lineText, &relay_);
  showCurrentAgain();
}

void UserDataCommands::showCurrentAgain() {
  // An invalid current code, such as when nothing has been looked up, is not shown again.
  if (dialog_.currentCode().IsValid()) dialog_.showCode(dialog_.currentCode());
}

}  // namespace kes::lookup
