// The MS-DRG definitions appendices G (CC), H (MCC, both parts) and I (hospital-acquired
// conditions), a printed document: code lines are recognised inside each appendix and every
// other line is text. In appendix I only the secondary diagnoses are marked: principal
// diagnoses there are part of a condition.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kesdata {

enum class DrgMark { kCc, kMcc, kHac, kConditionalHac };

struct DrgMarkedCode {
  std::string code;  // ICD-10-CM, as published without a dot
  DrgMark mark;
};

std::vector<DrgMarkedCode> parseDrgAppendices(std::string_view text);

}  // namespace kesdata
