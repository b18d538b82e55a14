// The second list of a code's ICD-9-CM mapping, from the backward GEM (ICD-9-CM to
// ICD-10-CM, <year>_I9gem.txt): the ICD-9-CM codes that map to the ICD-10-CM code in the
// backward direction but that the forward GEM does not list for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/parse_issue.h"

namespace kesdata {

struct CodeModel;

struct BackwardGemEntry {
  std::string icd9;   // with its dot: "001.0"
  std::string icd10;  // with its dot: "A00.0"
};

// Lines of three fields separated by blanks: ICD-9-CM code, ICD-10-CM code (or "NoDx"),
// five flag digits. "NoDx" lines give nothing.
std::vector<BackwardGemEntry> parseBackwardGem(std::string_view text, ParseIssues* issues);

// Adds each entry's ICD-9-CM code to the second list of its ICD-10-CM code when both codes
// are in the books and neither list has it yet. Returns the number of codes added.
size_t addBackwardGemMappings(const std::vector<BackwardGemEntry>& entries, CodeModel& model);

}  // namespace kesdata
