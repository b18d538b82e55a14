/*
 * Builds the content of a code's CCI sheet from a CCI reader: caption, title and edition line,
 * then one page per list the code has, column-1 list first. Each page turns the list's pair lines
 * into rows of reason and modifier texts.
 */
#include "edits/cci_sheet_content.h"

#include <algorithm>

namespace kes::edits {
namespace {

CciPageContent page(const char* caption, const std::string& heading, const std::string& lines) {
  CciPageContent p{caption, heading, {}};
  for (const CciPair& pair : parseCciPairLines(lines))
    p.rows.push_back({pair.code, cciReasonText(pair.reason), cciModifierText(pair.modifier)});
  // The stable sort keeps rows that share a code in their list order.
  std::stable_sort(p.rows.begin(), p.rows.end(), [](const CciRow& a, const CciRow& b) { return a.code < b.code; });
  return p;
}

}  // namespace

CciSheetContent cciSheetContent(CCI& cci, const PackedCode& code) {
  const std::string text = code.ToText();
  CciSheetContent sheet;
  // Any code type other than HCPCS gets the CPT caption.
  sheet.caption = code.CodeType() == CT_HCPCS ? "HCPCS Unbundles -" : "CPT Unbundles -";
  sheet.title = "CCI For " + text;
  sheet.versionLine = "Version " + cci.versionLabel();
  if (cci.hasComponentData(text.c_str()))
    sheet.pages.push_back(page("Column2", "Column2 codes conflicting with " + text + " as a Column1",
                               cci.getComponentData(text.c_str())));
  if (cci.hasGreaterPxData(text.c_str()))
    sheet.pages.push_back(page("Column1", "Column1 codes conflicting with " + text + " as a Column2",
                               cci.getGreaterPxData(text.c_str())));
  return sheet;
}

}  // namespace kes::edits
