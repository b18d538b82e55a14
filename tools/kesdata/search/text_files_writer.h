// The two plain-text search files: the abbreviation lists of the ICD index search
// (abbreviation, one blank, expansion; lower case) and the spelling dictionary (WORD^KEY^).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kesdata::search {

struct Abbreviation {
  std::string abbreviation, expansion;
};

constexpr size_t kMaxAbbreviationLines = 800;

// Sorted by abbreviation; lines of four characters or fewer are left out (the reader
// ignores them), and so are abbreviations that do not start with a letter.
bool writeAbbreviations(std::vector<Abbreviation> list, const std::filesystem::path& file, std::string& error);

// One line per distinct word: the upper-cased word, "^", its phonetic key, "^".
bool writeSpelling(const std::vector<std::pair<std::string, std::string>>& wordKeys,
                   const std::filesystem::path& file, std::string& error);

}  // namespace kesdata::search
