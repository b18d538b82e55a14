// The notes of a code: whether the Notes command has something to show, and which pages the
// notes sheet gets (instructional, section, category and chapter notes, instructions,
// references, primary procedures, examples).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"
#include "edits/crosscodes.h"
#include "edits/primary_px_map.h"

namespace kes::edits {

enum class NotesPageKind { Text, References, PrimaryProcedures };

struct NotesPage {
  std::string caption;
  NotesPageKind kind = NotesPageKind::Text;
  PackedCode code;        // the code (or category) whose record the page reads
  uint32_t recordType = 0;
};

struct NotesSheetContent {
  std::string title;
  uint32_t codeType = 0;  // of the shown code
  std::vector<NotesPage> pages;  // empty: nothing to show
  int primaryPage = -1;          // index of the primary-procedure page, or -1
  std::string positionKey;       // DIALOGS key of the sheet's position
  std::string helpTopic;         // a topic number, or a page of the help
};

}  // namespace kes::edits

class CodeNotes {
 public:
  CodeNotes() = default;

  // Whether the Notes command has a note to show (primary procedures are not looked at).
  // Selects the code's tabular set first, as the listing of an ICD code expects.
  bool hasNotes(const PackedCode& code);
  bool hasPrimaryProcedures(std::string_view codeText) { return primaryPx_.contains(codeText); }
  // The pages of the notes sheet of `code`, in sheet order.
  kes::edits::NotesSheetContent sheetContent(const PackedCode& code);
  // The text the lookup window is asked to show for a picked primary procedure: "#" appended
  // for an ICD-10-CM sheet's V code, so that it reads as ICD-10-CM.
  static std::string pickedCodeText(const kes::edits::NotesSheetContent& sheet,
                                    const PackedCode& picked);

  // The lines of the primary-procedure page: each listed code that the store holds, with its
  // description.
  std::vector<kes::edits::CrosscodeLine> primaryProcedureLines(const PackedCode& addOnCode);

  PrimaryPxMap& primaryProcedures() { return primaryPx_; }

 private:
  PrimaryPxMap primaryPx_;
};
