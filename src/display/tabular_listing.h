// The tabular listing: a code shown in the context of its code book (the headings above it,
// the neighbouring codes of its category or book range, their includes and excludes notes),
// read from the tabular file sets through the master store g_index. This is the logic of the
// listing window: rows, the code of a row, stepping to the next and previous section, code
// references inside notes, wrapping, copy texts and the section headings drop-down.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codes/packed_code.h"
#include "store/tabular_file_set.h"

namespace kes::display {

struct HeadingEntry {
  std::string text;  // the header line's text after its last tab
  int style = 0;     // the line's number among the section's header lines, from 1
};

struct TabularRow {
  std::string text;  // ICD: "code<TAB>description" or a note; CPT/HCPCS: "code description"
  LineHeader header;
  uint8_t flags = 0;  // ICD: the leading flags byte (0 when the line has none)
  int indent = 0;     // ICD: leading blanks and tabs; CPT/HCPCS: the print indentation
  bool whole = false;  // CPT/HCPCS: a "No codes were found" line, shown as it is
};

class TabularListing {
 public:
  static constexpr int kMaxProcedureDisplayRows = 17;

  // Fills the rows for a code text ("V10#" reads V10 as ICD-10-CM). Returns the number of rows
  // (0 when nothing can be shown; the rows are then empty). An ICD-9-CM text longer than 10
  // characters is refused with "Invalid code length, Please re-enter the code.".
  int showCode(std::string_view codeText);
  // The next and previous section (CPT/HCPCS) or category (ICD); false when nothing else
  // could be shown, the rows then stay as they were.
  bool showNext();
  bool showPrevious();

  // The code a row belongs to (ICD: the nearest code row at or above it); invalid for a row
  // outside the list.
  PackedCode codeAtLine(int row) const;
  // The copyable text of a row; with `description` an ICD code row gives the code's
  // description. Cut at the first tab.
  std::string lineText(int row, bool description) const;

  const std::vector<TabularRow>& rows() const { return rows_; }
  // The headings of the shown section, read with its lines.
  const std::vector<HeadingEntry>& headings() const { return headings_; }
  int selectedRow() const { return selected_; }
  void setSelectedRow(int row) { selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1; }
  // The code type of the book shown (0 before the first fill).
  uint32_t codeType() const { return codeType_; }
  bool isIcd() const { return codeType_ == CT_ICD9_VOL12 || codeType_ == CT_ICD9_VOL3 || codeType_ == CT_ICD10CM; }
  // The list's current code: the requested code, or for CPT/HCPCS the first listing line's.
  const std::string& currentCode() const { return current_; }
  void clear();

 private:
  void readSection(const PackedCode& code,
                   const std::function<void(int, const std::string&, const LineHeader&)>& take);
  int fillProcedure(const PackedCode& code, const std::string& requested);
  int fillIcd(const PackedCode& code, const std::string& requested);
  bool stepIcd(bool next);
  bool stepProcedure(bool next);
  bool showIfPresent(const std::string& candidate);

  std::vector<TabularRow> rows_;
  std::vector<HeadingEntry> headings_;
  int selected_ = -1;
  uint32_t codeType_ = 0;
  std::string current_;
};

// ---- Code references inside listing texts.

// The position of the first code reference in `text` (one less when a capital letter or "("
// was skipped before it, so that the reference's own letter or parenthesis is included);
// -1 when there is none.
int findCodeReference(std::string_view text);
// The spans [start, end) of one display row drawn as references: each from a reference
// through the next ")" (to the row's end when only a "(" follows); a reference at the very
// start of a row's first display row is the row's own code and is left out.
std::vector<std::pair<size_t, size_t>> referenceSpans(std::string_view displayRow, bool firstDisplayRow);
// The code picked by a double click on character `at` of a display text: the token around
// it up to a line feed, "(", ")" or ","; leading blanks removed, cut at its first blank and
// "-". Empty when it is not a code. In the ICD-10-CM list the token is read as ICD-10-CM and
// a V code gets "#" so that the lookup reads it the same way.
std::string pickReferenceAt(std::string_view text, size_t at, bool icd10);

// ---- Layout.

// Breaks `text` at blanks and tabs into display rows no wider than `width`; a word wider than
// the width takes a row of its own. `maxRows` > 0 limits the rows.
using MeasureText = std::function<int(std::string_view)>;
std::vector<std::string> wrapText(std::string_view text, int width, const MeasureText& measure, int maxRows = 0);

// The left margin of a row's text in pixels: ICD-9-CM 30 + 5 per indentation step, ICD-10-CM
// 40 + 8 per step; CPT/HCPCS 32 plus the code column.
int rowTextMargin(uint32_t codeType, int indent, int codeColumnWidth);

// ---- The section headings drop-down.

// The headings of `code`'s section, in order; the drop-down selects the last.
std::vector<HeadingEntry> sectionHeadings(const PackedCode& code);
// The same of the section g_index has selected.
std::vector<HeadingEntry> selectedSectionHeadings();

// ---- Copying.

// The clipboard text of a row under the copy preferences (PREFERENCE/OPTION, OPTIONLENGTH):
// the code alone, the code and its description, or the code and the row's copyable text.
std::string copyTextOfRow(const TabularListing& listing, int row);

}  // namespace kes::display
