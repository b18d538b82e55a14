/*
 * Holds the state of one note dialog over a StickyNoteStore. The constructor reloads the store,
 * then either starts a new note with the next identifier or finds an existing note among the
 * store's rows and lists its codes. Assign and UnAssign change only the visible list and two
 * queues. ok() applies the queues to the store, stores the note and saves. A global store makes
 * the dialog read-only: edits are ignored and ok() writes nothing.
 */
#include "userdata/sticky_note_dialog.h"

#include <algorithm>

#include "settings/message_sink.h"
#include "userdata/code_text.h"

namespace kes::userdata {

namespace {

// Only ASCII letters change, so a typed "v01.1#" reads as "V01.1#".
std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Removes spaces and tabs from both ends only; inner blanks stay.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The pieces of the Enter Codes box: its lines, each split at commas.
std::vector<std::string_view> codePieces(std::string_view box) {
  // The pieces are views into `box`, which must outlive them. "a, b\r\n\r\nc,," gives "a", "b",
  // "", "c", "", "", and the caller skips the empty ones.
  std::vector<std::string_view> pieces;
  while (!box.empty()) {
    size_t end = box.find('\n');
    std::string_view line = box.substr(0, end);
    box.remove_prefix(end == std::string_view::npos ? box.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (;;) {
      size_t comma = line.find(',');
      pieces.push_back(trimBlanks(line.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      line.remove_prefix(comma + 1);
    }
  }
  return pieces;
}

}  // namespace

StickyNoteDialog::StickyNoteDialog(StickyNoteStore& store, std::string_view code,
                                   std::string_view identifier, bool newNote)
    : store_(store) {
  // The dialog works from the files as they are now, so notes saved by another store object are
  // seen.
  store_.load();
  if (newNote) {
    // A new note selects the given key, lists it first and queues it, so ok() maps it to the new
    // identifier.
    found_ = true;
    date_ = todayNoteDate();
    selectedKey_ = code;
    selectedCode_ = withoutMark(code);
    identifier_ = store_.takeNextIdentifier();
    assigned_.push_back({selectedKey_, store_.describe(selectedKey_)});
    toAssign_.push_back(selectedKey_);
    return;
  }
  // A row matches by its display code or its key, so "V01.1" and "V01.1#" both find a V-code note;
  // an identifier equal to kRemovedNote takes the first matching row.
  for (const StickyNoteRow& row : store_.notesOfCode("", false)) {
    if (row.code != code && row.key != code) continue;
    if (identifier != kRemovedNote && row.identifier != identifier) continue;
    found_ = true;
    date_ = row.date;
    name = row.name;
    // The stored text holds kStoredLineBreak for its breaks; editing uses line feeds.
    text = fromStoredText(row.text);
    identifier_ = row.identifier;
    selectedCode_ = row.code;
    selectedKey_ = row.key;
    break;
  }
  // With no note found the fields stay empty, the list stays empty and ok() does nothing.
  if (!found_) return;
  for (std::string& key : store_.codesOfNote(identifier_)) {
    std::string description = store_.describe(key);
    assigned_.push_back({std::move(key), std::move(description)});
  }
}

std::string StickyNoteDialog::caption() const {
  return store_.isGlobal() ? "View Global Sticky Note" : "View Personal Sticky Note";
}

void StickyNoteDialog::assignCodes(std::string_view enterCodes) {
  if (!editable()) return;
  // `box` lives until the loop ends, so the pieces viewing it stay valid.
  const std::string box = upperCase(enterCodes);
  for (std::string_view piece : codePieces(box)) {
    if (piece.empty()) continue;
    // Keyed as the code reads, so that the lookup of the code finds the note.
    PackedCode code = readNoteKey(piece);
    std::string description = store_.describe(piece);
    // A piece is rejected when it does not read as a code or its description is empty or the
    // no-description text; "12345" with no description fails here.
    if (!code.IsValid() || !isDescription(description)) {
      showMessage(std::string(piece) + " entered is invalid.");
      continue;
    }
    // Duplicates are compared by key, so a piece already listed or entered twice in one box is
    // reported, not added again.
    std::string key = codeKeyText(code);
    bool listed = key == selectedKey_ ||
                  std::any_of(assigned_.begin(), assigned_.end(),
                              [&](const AssignedCode& a) { return a.key == key; });
    if (listed) {
      showMessage(std::string(piece) + " already exists for this sticky note.");
      continue;
    }
    assigned_.push_back({key, std::move(description)});
    toAssign_.push_back(std::move(key));
  }
}

void StickyNoteDialog::unassignRows(std::vector<size_t> rows) {
  if (!editable()) return;
  // Sorting, removing repeats and erasing from the highest row down keep the lower indices valid:
  // rows {1, 0, 1} become {0, 1}, and row 1 is erased before row 0. Rows past the end are skipped.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (*row >= assigned_.size()) continue;
    toUnassign_.push_back(assigned_[*row].key);
    assigned_.erase(assigned_.begin() + static_cast<std::ptrdiff_t>(*row));
  }
  store_.dropIfOrphan(identifier_);
}

bool StickyNoteDialog::ok() {
  // Nothing to apply when no note was found or the store is global; true lets the dialog close.
  if (!found_ || !editable()) return true;
  // Assignments go first, so a key added and then removed in one session ends up unassigned.
  for (const auto& key : toAssign_) store_.assign(key, identifier_);
  for (const auto& key : toUnassign_) store_.unassign(key, identifier_);
  // The queues are cleared before saving, so a second ok() after a failed save does not apply them
  // again; the store already holds them.
  toAssign_.clear();
  toUnassign_.clear();
  store_.putNote(name, text, date_, identifier_);
  return store_.save();
}

std::optional<std::string> StickyNoteDialog::stickyNotesButton(
    std::optional<size_t> selectedRow) {
  // The code is chosen before ok(): the selected row's key without its mark when the row exists,
  // otherwise the selected code.
  std::string code = selectedRow && *selectedRow < assigned_.size()
                         ? withoutMark(assigned_[*selectedRow].key)
                         : selectedCode_;
  if (!ok()) return std::nullopt;
  return code;
}

}  // namespace kes::userdata
