// What the reports of the coding edits and reference records share: fetching a record of the
// selected code, and the content of a report made of lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codes/packed_code.h"
#include "print/print_job.h"

namespace kes::print {

inline constexpr const char* kUnableToLoadData = "Unable to Load Data: MPrint::GetPrintData()";

// The record, or nothing when the code lacks it; a failed fetch shows kUnableToLoadData.
std::optional<std::string> fetchReportRecord(const PackedCode& code, uint32_t type);

// A report of lines (line 0 its page title) printed with `layout`.
ReportContent lineReport(std::string name, std::vector<std::string> lines, LineLayout layout);

// "code|description": a code and its description in the two columns of a line report.
std::string codeDescriptionLine(const PackedCode& code);

}  // namespace kes::print
