// The V-code lists of the data folder: which V codes belong to ICD-9-CM, ICD-10-CM or both.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace kes {

struct VCodeLists {
  std::set<std::string, std::less<>> overlap;  // valid in both code sets
  std::set<std::string, std::less<>> icd9;
  std::set<std::string, std::less<>> icd10;
};

// The process's lists, filled by Keslib::loadOverlapVCodes and Keslib::loadVCodeLists.
VCodeLists& vCodeLists();

// Adds every code of a list file (one code a line, at most 9 characters, cut at the first
// blank, tab or line break) to `into`. False when the file cannot be opened.
bool readVCodeFile(const std::string& path, std::set<std::string, std::less<>>& into);

}  // namespace kes
