// data/overlapvcodes.dat, data/I9V1VCodes.dat, data/I10VCodes.dat: one code per line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/code_model.h"

namespace kesdata {

struct VCodeLists {
  std::vector<std::string> icd9, icd10, overlap;  // code texts, each list sorted
};

// The V codes of ICD-9-CM and of ICD-10-CM, and the texts that are codes in both.
VCodeLists collectVCodes(const CodeModel& model);

bool writeVCodeLists(const VCodeLists& lists, const std::filesystem::path& dir, std::string* error);

}  // namespace kesdata
