// The sticky-note stores of a lookup: the personal store of the working user and, in a
// network installation, the global store of the shared user. The personal store is asked first.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "codes/packed_code.h"
#include "print/print_data.h"
#include "userdata/sticky_note_store.h"

namespace kes::userdata {

// What the lookup dialog does for its sticky-note command (whichNotes).
enum WhichNotes : int {
  NOTES_FIRST_SEVERAL = 0,  // Sticky Notes window on the first store's page
  NOTES_OTHER_SEVERAL = 1,  // Sticky Notes window on the other store's page
  NOTES_FIRST_ONE = 2,      // note dialog on the first store
  NOTES_OTHER_ONE = 3,      // note dialog on the other store
  NOTES_NONE = 4,           // Sticky Notes window with every note ("SHOW ALL")
};

class StickyNotePair {
 public:
  // `globalDirectory` empty: no global store (outside a network installation).
  StickyNotePair(const std::string& personalDirectory, const std::string& globalDirectory,
                 const DescribeCode& describe);

  void load();

  StickyNoteStore& personal() { return personal_; }
  const StickyNoteStore& personal() const { return personal_; }
  StickyNoteStore* global() { return global_.get(); }
  const StickyNoteStore* global() const { return global_.get(); }

  // The short text shown for the code: "PERSONAL: " or "GLOBAL: " + the note's first 255
  // characters, or the several-notes message; the global store only in network mode.
  std::optional<std::string> shortTextOfCode(const PackedCode& code, bool network) const;
  int whichNotes(const PackedCode& code) const;

 private:
  StickyNoteStore personal_;
  std::unique_ptr<StickyNoteStore> global_;
};

// Appends the sticky-note report of one store (every note, or the notes of `code`);
// the number of rows reported.
int stickyNotesReport(const StickyNoteStore& store, const std::optional<PackedCode>& code,
                      CPrintData& data);
// The report of the personal store, then of the global store.
int stickyNotesReport(const StickyNotePair& pair, const std::optional<PackedCode>& code,
                      CPrintData& data);

}  // namespace kes::userdata
