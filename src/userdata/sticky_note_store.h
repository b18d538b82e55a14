// The sticky notes of one user directory: the notes and the map of codes to note identifiers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "userdata/code_text.h"
#include "userdata/sticky_note_files.h"

namespace kes::userdata {

// One listed row: a note as assigned to one code.
struct StickyNoteRow {
  std::string identifier;
  std::string date;
  std::string name;
  std::string text;  // stored form
  std::string code;  // the map key without its "#"
  std::string description;
  std::string key;  // the map key itself
};

constexpr std::string_view kSeveralNotesText =
    "This code has multiple sticky notes assigned. Use the Sticky Notes dialog to select a "
    "specific note to view";
constexpr size_t kShortTextLength = 255;
constexpr std::string_view kNoteSaveFailedText = "System Error saving sticky notes";

// Today as a note date: "%m/%d/%Y", local time.
std::string todayNoteDate();

class StickyNoteStore {
 public:
  StickyNoteStore(std::string directory, bool global, DescribeCode describe);

  // Empties the store, then reads the map file and the master file. A map line without "="
  // shows "this is corrupted" and ends the reading of the map.
  void load();
  // Rewrites both files from the store, together: a save that fails leaves both files as they
  // were (and the store as it is), asks about a file it cannot create as every data-file
  // opener does, reports a failed write, and gives false.
  bool save() const;

  void assign(std::string_view code, std::string_view identifier);
  void unassign(std::string_view code, std::string_view identifier);
  // `date` "NONE" means today; replacing an existing note sets its date to today.
  void putNote(std::string_view name, std::string_view text, std::string_view date,
               std::string_view identifier);
  // A note (new unless `identifier` is given) for `code`; both files are written.
  // Returns the identifier used, or nothing when the files could not be written (the note
  // stays in the store).
  std::optional<std::string> addNoteToCode(std::string_view code, std::string_view name,
                                           std::string_view text, std::string_view identifier);
  // One row per (code, identifier) pair in map order; an empty code lists every code. Without
  // `describeCodes` the rows' descriptions stay empty (a window describes the rows it shows;
  // describing every code of a large store takes long).
  std::vector<StickyNoteRow> notesOfCode(std::string_view code, bool describeCodes = true) const;
  bool hasNotes(std::string_view code) const;
  bool hasSeveralNotes(std::string_view code) const;
  std::optional<std::string> noteTextOfCode(std::string_view code) const;
  // A note no code lists any more is marked removed and the files written; false when they
  // could not be.
  bool dropIfOrphan(std::string_view identifier);

  // The identifier a new note takes; the next one grows by one.
  std::string takeNextIdentifier();
  // The codes (map keys) whose entry lists `identifier`, in map order.
  std::vector<std::string> codesOfNote(std::string_view identifier) const;
  const StickyNote* findNote(std::string_view identifier) const;
  std::string describe(std::string_view key) const;

  bool isGlobal() const { return global_; }
  const std::string& directory() const { return directory_; }
  const std::vector<StickyNote>& notes() const { return notes_; }
  const NoteCodeMap& codeMap() const { return map_; }
  long long nextIdentifier() const { return next_; }

 private:
  void indexNotes();

  std::string directory_;
  bool global_;
  DescribeCode describe_;
  std::vector<StickyNote> notes_;
  std::unordered_map<std::string, size_t> firstNote_;  // identifier -> first note with it
  NoteCodeMap map_;
  long long next_ = 1;
};

}  // namespace kes::userdata
