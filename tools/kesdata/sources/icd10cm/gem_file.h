// The General Equivalence Mapping from ICD-10-CM to ICD-9-CM (<year>_I10gem.txt).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/parse_issue.h"

namespace kesdata {

struct GemEntry {
  std::string icd10;  // with its dot: "A00.0"
  std::string icd9;   // with its dot: "001.0"; empty for "NoDx"
  std::string flags;  // five digits: approximate, no map, combination (0/1), scenario, choice list
};

// Lines of three fields separated by blanks: ICD-10-CM code, ICD-9-CM code, the flags. Codes
// are read without regard to case.
std::vector<GemEntry> parseGemFile(std::string_view text, ParseIssues* issues);

}  // namespace kesdata
