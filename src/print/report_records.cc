/*
 * Holds the report builders' shared helpers: fetchReportRecord fixes the failure message passed to
 * edits::fetchRecord, lineReport packs name, lines and layout into ReportContent, and
 * codeDescriptionLine joins code and description with a bar.
 */
#include "print/report_records.h"

#include "codes/keslib.h"
#include "edits/record_fetch.h"

namespace kes::print {

std::optional<std::string> fetchReportRecord(const PackedCode& code, uint32_t type) {
  return edits::fetchRecord(code, type, kUnableToLoadData);
}

ReportContent lineReport(std::string name, std::vector<std::string> lines, LineLayout layout) {
  ReportContent content;
  content.name = std::move(name);
  content.lines = std::move(lines);
  content.layout = layout;
  return content;
}

std::string codeDescriptionLine(const PackedCode& code) { return code.ToText() + "|" + GetDescription(code); }

}  // namespace kes::print
