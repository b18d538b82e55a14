// The CCI report of a code: its column-1 and column-2 pairs as print records.
#include "codes/keslib.h"
#include "edits/cci.h"
#include "print/print_data.h"
#include "settings/message_sink.h"

namespace {

void addSection(CPrintData& data, const std::string& heading, const std::string& lines) {
  std::vector<kes::edits::CciPair> pairs = kes::edits::parseCciPairLines(lines);
  // A list that is empty or has no parsable line adds no heading at all.
  if (pairs.empty()) return;
  data.addRecord({heading}, kPrintItemHeading);
  for (const kes::edits::CciPair& pair : pairs)
    data.addRecord({pair.code, kes::edits::cciReasonText(pair.reason),
                    kes::edits::cciModifierText(pair.modifier),
                    GetDescription(PackedCode::FromText(pair.code))});
}

}  // namespace

void CCI::printCciReport(const PackedCode& code, CPrintData& data) {
  const std::string text = code.ToText();
  // A code without edits returns before the type check, so it adds nothing and shows no message.
  if (!hasData(text.c_str())) return;
  // Only CPT and HCPCS codes are reported. Any other code type that has edits shows the error and
  // leaves data untouched.
  if (code.CodeType() != CT_CPT && code.CodeType() != CT_HCPCS) {
    kes::showMessage("Unknown Code Type: UNBUNDLES : MPrint::GetPrintData()", "", kes::Icon::Error);
    return;
  }
  data.title = "CCI - Version " + versionLabel_ + " - " + text;
  data.printColumnHeaders = true;
  data.addColumn("Code", 0);
  data.addColumn("Reason", 0.65, 1.35);
  data.addColumn("Modifier", 2.1);
  data.addColumn("Description", 3.1);
  addSection(data, "\nColumn2 Codes conflicting with " + text + " as a Column1",
             getComponentData(text.c_str()));
  addSection(data, "\nColumn1 Codes conflicting with " + text + " as a Column2",
             getGreaterPxData(text.c_str()));
}
