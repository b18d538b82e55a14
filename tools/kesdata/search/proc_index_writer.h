// The CPT and HCPCS index files: <name>.dat, a text file of entries (a top line, then its
// subterm lines with one leading tab per depth), and <name>.idx, the word list (i16 word
// count; per word its characters, a blank, an i16 posting count and the i32 offsets of the
// entries that hold the word).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kesdata::search {

struct ProcIndexLine {
  std::string text;
  std::vector<ProcIndexLine> children;
};

struct ProcIndexStats {
  size_t entries = 0;
  size_t words = 0;
};

// The words an index line is found by: runs of letters and digits, upper-cased, and the
// hyphenated and slashed forms they come in.
std::vector<std::string> procIndexWords(std::string_view line);

// Entries are written in the given order. `stem` is the path without extension.
bool writeProcIndex(const std::vector<ProcIndexLine>& entries, const std::filesystem::path& stem,
                    ProcIndexStats& stats, std::string& error);

}  // namespace kesdata::search
