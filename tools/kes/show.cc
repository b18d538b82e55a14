/*
 * Builds the text report of `kes show` for one code from the master store in g_index. The report
 * lists the description, the deletion entry (only when ShowOptions carries a list), the code type,
 * the record types present and, by type, the ICD-10-CM date or the CPT sequence from g_codeSeq. It
 * ends with the tabular section that SelectTabular picks for the code. Header lines go through
 * readHeaderLine and listing lines through readListingLine, and the listing line whose code equals
 * the asked code is marked. g_index must be set, for example by openData; g_codeSeq may be null.
 */
#include "show.h"

#include <cstdio>

#include "codes/code_seq.h"
#include "codes/keslib.h"
#include "display/deleted_codes.h"
#include "settings/process_state.h"
#include "store/record_types.h"
#include "store/t_index.h"
#include "tabular_text.h"

namespace kes::tool {
namespace {

struct RecordTypeName {
  uint32_t type;
  const char* name;
};

// recordTypeNames walks this table in order and asks HasRecord once per entry, so this order is
// the order of the names in the report.
constexpr RecordTypeName kRecordTypes[] = {
    {BT_CPT_GUIDELINE, "BT_CPT_GUIDELINE"},
    {BT_CPT_LAY, "BT_CPT_LAY"},
    {BT_CPT_PARENTHETICAL, "BT_CPT_PARENTHETICAL"},
    {BT_CPT_DESC, "BT_CPT_DESC"},
    {BT_MEDICARE, "BT_MEDICARE"},
    {BT_CPT_XCODES, "BT_CPT_XCODES"},
    {BT_CPT_ASSIST, "BT_CPT_ASSIST"},
    {BT_HCPCS_ANNOTATION, "BT_HCPCS_ANNOTATION"},
    {BT_HCPCS_POLICY, "BT_HCPCS_POLICY"},
    {BT_HCPCS_DESC, "BT_HCPCS_DESC"},
    {BT_HCPCS_SECTION_NOTE, "BT_HCPCS_SECTION_NOTE"},
    {BT_MODIFIERS, "BT_MODIFIERS"},
    {BT_DRG_XCODES, "BT_DRG_XCODES"},
    {BT_ICD9_PROC_XCODES, "BT_ICD9_PROC_XCODES"},
    {BT_ICD9_AHA, "BT_ICD9_AHA"},
    {BT_ICD9_ANNOTATION, "BT_ICD9_ANNOTATION"},
    {BT_ICD9_DESC, "BT_ICD9_DESC"},
    {BT_CPT_POLICY, "BT_CPT_POLICY"},
    {BT_ICD9_SECTION_NOTE, "BT_ICD9_SECTION_NOTE"},
    {BT_ICD10_I9_MAP, "BT_ICD10_I9_MAP"},
    {BT_HCPCS_XCODES, "BT_HCPCS_XCODES"},
    {BT_CPT_EM_EXAMPLE, "BT_CPT_EM_EXAMPLE"},
    {BT_ICD10_DESC, "BT_ICD10_DESC"},
    {BT_ICD10_SECTION_NOTE, "BT_ICD10_SECTION_NOTE"},
    {BT_ICD10_CHAPTER_NOTE, "BT_ICD10_CHAPTER_NOTE"},
    {BT_ICD10_CATEGORY_NOTE, "BT_ICD10_CATEGORY_NOTE"},
    {BT_ICD10_DATE, "BT_ICD10_DATE"},
};

// Any type without a case here, including an unrecognised code, is reported as "none".
const char* codeTypeName(uint32_t type) {
  switch (type) {
    case CT_ICD9_VOL12: return "ICD-9-CM Vol 1-2";
    case CT_ICD9_VOL3: return "ICD-9-CM Vol 3";
    case CT_CPT: return "CPT";
    case CT_HCPCS: return "HCPCS";
    case CT_ICD10CM: return "ICD-10-CM";
    default: return "none";
  }
}

// A null header yields no flag text; otherwise both words are printed as eight hex digits, e.g. w1
// 0x12 and w2 0x34 give "  [00000012 00000034]". That is 21 characters plus the terminator, so the
// 32-byte buffer fits.
std::string flagWords(const LineHeader* header) {
  if (!header) return "";
  char text[32];
  std::snprintf(text, sizeof text, "  [%08x %08x]", header->w1, header->w2);
  return text;
}

// Width of the code column: the longest codes (ICD-10-CM, eight characters) and a blank.
constexpr size_t kCodeColumn = 9;

// Layout: a two-column marker ("> " for the current line), the indent in blanks, then the code
// padded to kCodeColumn so texts align. "E11.9" (5 characters) gets 4 blanks, and a code of 9 or
// more characters still gets one.
void appendLine(std::string& out, const TabularLineView& line, bool current,
                const std::string& flags) {
  out += current ? "> " : "  ";
  out += std::string(size_t(line.indent), ' ');
  if (!line.code.empty()) {
    out += line.code;
    out += std::string(line.code.size() < kCodeColumn ? kCodeColumn - line.code.size() : 1, ' ');
  }
  out += line.text;
  out += flags;
  out += '\n';
}

}  // namespace

std::string recordTypeNames(const PackedCode& code) {
  std::string names;
  for (const auto& r : kRecordTypes) {
    // g_index must be open; a code with none of the listed records yields an empty string.
    if (!g_index->HasRecord(code, r.type)) continue;
    if (!names.empty()) names += ' ';
    names += r.name;
  }
  return names;
}

std::string showReport(const PackedCode& code, const ShowOptions& options) {
  TIndex& index = *g_index;
  const std::string text = code.ToText();
  std::string out = text + "\t" + toTerminal(GetDescription(code)) + "\n";
  // The deletion lines appear only when a list is given and it has an entry for this code.
  if (const auto* deleted = options.deletedCodes ? options.deletedCodes->entryFor(code) : nullptr) {
    out += "Deleted: " + toTerminal(deleted->deleted) + "\n";
    out += "Cross-reference: " + toTerminal(deleted->crossReference) + "\n";
  }
  out += "Type: " + std::string(codeTypeName(code.CodeType())) + "\n";

  // Contains is checked first so that a code absent from the store reads differently from a stored
  // code with no records.
  if (!index.Contains(code)) {
    out += "Records: none (the code is not in the master store)\n";
  } else {
    std::string names = recordTypeNames(code);
    out += "Records: " + (names.empty() ? std::string("none") : names) + "\n";
  }
  if (code.CodeType() == CT_ICD10CM) {
    std::string date = GetCodeDate(code);
    if (!date.empty()) out += "Date: " + toTerminal(date) + "\n";
  }
  // A sequence of zero is not printed, and without g_codeSeq the line is skipped.
  if (code.CodeType() == CT_CPT && g_codeSeq) {
    if (uint32_t sequence = g_codeSeq->GetSequence(text))
      out += "Sequence: " + std::to_string(sequence) + "\n";
  }

  // SelectTabular must come first: the header and line counts and accessors below read the section
  // it selected.
  index.SelectTabular(code);
  // CPT and HCPCS listing lines always start with two flag bytes; ICD lines are read with the
  // other layout of readListingLine.
  const bool chSet = code.CodeType() == CT_CPT || code.CodeType() == CT_HCPCS;
  const int headerCount = index.TabularHeaderLineCount();
  out += "\nSection (" + std::to_string(headerCount) + " lines):\n";
  for (int i = 0; i < headerCount; ++i) {
    // A null header line is skipped, but the count printed above still includes it.
    if (const std::string* line = index.TabularHeaderLine(i))
      appendLine(out, readHeaderLine(*line), false, "");
  }
  const int lineCount = index.TabularLineCount();
  out += "\nListing (" + std::to_string(lineCount) + " lines):\n";
  for (int i = 0; i < lineCount; ++i) {
    const std::string* line = index.TabularLine(i);
    if (!line) continue;
    TabularLineView view = readListingLine(*line, chSet);
    std::string flags = options.lineFlags ? flagWords(index.TabularLineHeader(i)) : "";
    // Only a line with a code whose text equals code.ToText() exactly gets the "> " marker; note
    // lines never do.
    appendLine(out, view, !view.code.empty() && view.code == text, flags);
  }
  return out;
}

}  // namespace kes::tool
