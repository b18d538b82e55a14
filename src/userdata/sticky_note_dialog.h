// What the note dialog shows and what its buttons do, for one note of one store.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "userdata/sticky_note_store.h"

namespace kes::userdata {

struct AssignedCode {
  std::string key;  // code text as the map keeps it
  std::string description;
};

class StickyNoteDialog {
 public:
  // Reloads `store` from its files. `identifier` "NONE" takes the first note of `code`;
  // `newNote` starts a new note for `code` (a map key, "#" marking an ICD-10-CM V code).
  StickyNoteDialog(StickyNoteStore& store, std::string_view code, std::string_view identifier,
                   bool newNote);

  std::string caption() const;
  bool editable() const { return !store_.isGlobal(); }
  // False when no note of `code` (with that identifier) was found.
  bool found() const { return found_; }

  const std::string& date() const { return date_; }
  const std::string& selectedCode() const { return selectedCode_; }  // without "#"
  const std::string& identifier() const { return identifier_; }
  // The fields the user edits; the text with line feeds.
  std::string name;
  std::string text;

  const std::vector<AssignedCode>& assigned() const { return assigned_; }

  // Assign is enabled while the Enter Codes box holds at least 2 characters.
  static bool assignEnabled(std::string_view enterCodes) { return enterCodes.size() >= 2; }
  // Assign: every piece of the box (lines, then commas) that reads as a described code joins
  // the list; duplicates and unknown codes are reported. The box is then emptied.
  void assignCodes(std::string_view enterCodes);
  // UnAssign: the given rows of the list are removed and queued for removal.
  void unassignRows(std::vector<size_t> rows);
  // OK: queued assignments, then removals; the note is stored and both files written. False
  // when the files could not be written: the note stays in the store and the dialog open.
  // A read-only (global) note is not written: viewing it must not change the shared files.
  bool ok();
  // Sticky Notes button: performs OK and gives the code whose Sticky Notes window to open:
  // the selected row's, or the selected code; nothing when OK could not save.
  std::optional<std::string> stickyNotesButton(std::optional<size_t> selectedRow);

 private:
  StickyNoteStore& store_;
  bool found_ = false;
  std::string date_;
  std::string selectedCode_;
  std::string selectedKey_;
  std::string identifier_;
  std::vector<AssignedCode> assigned_;
  std::vector<std::string> toAssign_;
  std::vector<std::string> toUnassign_;
};

}  // namespace kes::userdata
