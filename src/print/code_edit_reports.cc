/*
 * Turns a code's edit records from the store into printable reports. crosscodesReport and
 * drgReport build pipe-separated lines for lineReport, while modifiersReport fills a two-column
 * table directly. Each one fetches a single record type for the code with fetchReportRecord and
 * decodes it through the edits helpers. When the record is missing, no lines or rows are added.
 */
#include "print/code_edit_reports.h"

#include "edits/crosscodes.h"
#include "edits/modifier_list.h"
#include "print/report_records.h"
#include "settings/message_sink.h"
#include "store/record_types.h"

namespace kes::print {
namespace {

// Writes each non-empty group as a "0|" heading line followed by one line per code; an empty group
// leaves no heading. headings[i] names groups[i], and both arrays have N entries.
template <size_t N>
void appendGroups(const edits::CodeGroups<N>& groups, const char* const (&headings)[N],
                  std::vector<std::string>& lines) {
  for (size_t i = 0; i < N; ++i) {
    if (groups[i].empty()) continue;
    lines.push_back(std::string("0|") + headings[i]);
    for (const PackedCode& code : groups[i]) lines.push_back(codeDescriptionLine(code));
  }
}

}  // namespace

ReportContent crosscodesReport(const PackedCode& code) {
  const std::string text = code.ToText();
  std::vector<std::string> lines;
  switch (code.CodeType()) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3:
      // Both ICD-9 volumes read the procedure crosscode record, listed in stored order under one
      // title line.
      if (auto bytes = fetchReportRecord(code, BT_ICD9_PROC_XCODES)) {
        lines.push_back("ICD-9 Volume 3 Crosswalk Codes - " + text);
        for (const PackedCode& other : edits::decodeCodeList(*bytes)) lines.push_back(codeDescriptionLine(other));
      }
      return lineReport("ICD-9 X Codes", std::move(lines), LineLayout::TwoColumn);
    case CT_CPT:
      if (auto bytes = fetchReportRecord(code, BT_CPT_XCODES)) {
        lines.push_back("CPT Crosscodes - " + text);
        appendGroups(edits::sortCptCrosscodes(edits::decodeCptCrosscodes(*bytes)), edits::kCptGroupCaptions, lines);
      }
      return lineReport("CPT X Codes", std::move(lines), LineLayout::TwoColumn);
    case CT_HCPCS:
      if (auto bytes = fetchReportRecord(code, BT_HCPCS_XCODES)) {
        // The first two HCPCS headings are the shared captions; the third heading reads "CPT
        // Codes".
        static constexpr const char* kHeadings[edits::kHcpcsGroups] = {
            edits::kHcpcsGroupCaptions[0], edits::kHcpcsGroupCaptions[1], "CPT Codes"};
        lines.push_back("HCPCS Crosscodes - " + text);
        appendGroups(edits::sortHcpcsCrosscodes(edits::decodeHcpcsCrosscodes(*bytes)), kHeadings, lines);
      }
      return lineReport("HCPCS X Codes", std::move(lines), LineLayout::TwoColumn);
    // Any other code type, ICD-10-CM included, gets an empty report.
    default: return {};
  }
}

std::string drgLine(const edits::DrgBlock& block) {
  // The caption and the stay and weight texts come from drgPage for page 0 of the block.
  const edits::DrgPageContent page = edits::drgPage(block, 0);
  return page.caption + "|" + block.title + "|" + page.geometricMeanStay + "|" + page.arithmeticMeanStay + "|" +
         page.relativeWeight + "|" + edits::mdcText(block.mdc) + "|" + block.footnote;
}

ReportContent drgReport(const PackedCode& code) {
  std::vector<std::string> lines;
  if (auto bytes = fetchReportRecord(code, BT_DRG_XCODES)) {
    const std::vector<edits::DrgBlock> blocks = edits::decodeDrgBlocks(*bytes);
    // The title and the "0|" line are added only when at least one block decodes, so an empty
    // record gives no lines at all.
    if (!blocks.empty()) {
      lines.push_back("DRG Cross Codes - " + code.ToText());
      lines.push_back("0|");
      for (const edits::DrgBlock& block : blocks) lines.push_back(drgLine(block));
    }
  }
  return lineReport("DRG X Codes", std::move(lines), LineLayout::Drg);
}

CPrintData modifiersReport(const PackedCode& code) {
  CPrintData data;
  switch (code.CodeType()) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: data.title = "ICD-9 Modifiers - "; break;
    case CT_CPT: data.title = "CPT Modifiers - "; break;
    case CT_HCPCS: data.title = "HCPCS Modifiers - "; break;
    // An unknown code type shows an error and returns data with neither a title nor columns.
    default: showMessage("Unknown Code Type: MODIFIERS : MPrint::GetPrintData()", "", Icon::Error); return data;
  }
  data.title += code.ToText();
  data.printColumnHeaders = true;
  data.addColumn("Code", 0);
  data.addColumn("Description", 0.65);
  if (auto bytes = fetchReportRecord(code, BT_MODIFIERS))
    for (const edits::ModifierRow& row : edits::decodeModifiers(*bytes)) data.addRecord({row.modifier, row.description});
  return data;
}

}  // namespace kes::print
