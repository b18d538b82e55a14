/*
 * Writes the two plain-text search files. Each is assembled whole in memory and passed to
 * writeFileAtomically, which also reports any failure in error.
 */
#include "text_files_writer.h"

#include <algorithm>
#include <set>

#include "byte_buffer.h"
#include "text_util.h"
#include "writers/file_output.h"

namespace kesdata::search {

bool writeAbbreviations(std::vector<Abbreviation> list, const std::filesystem::path& file, std::string& error) {
  std::vector<std::string> lines;
  for (const Abbreviation& a : list) {
    std::string abbr = lower(trim(a.abbreviation)), expansion = lower(trim(a.expansion));
    // The abbreviation and the expansion are lower-cased and trimmed before the checks, so " ICD"
    // counts as starting with a letter.
    if (abbr.empty() || abbr[0] < 'a' || abbr[0] > 'z' || expansion.empty()) continue;
    // An abbreviation may not contain a blank or tab, so the first blank of a line always
    // separates it from its expansion.
    if (abbr.find_first_of(" \t") != std::string::npos) continue;
    std::string line = abbr + " " + expansion;
    // "ab x" is four characters and is dropped; "ab xy" is kept.
    if (line.size() <= 4) continue;
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  // Exact duplicate lines are removed first. The cap then keeps the first 800 in sorted order, so
  // lines late in the alphabet are the ones lost.
  if (lines.size() > kMaxAbbreviationLines) lines.resize(kMaxAbbreviationLines);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return writeFileAtomically(file, text, &error);
}

bool writeSpelling(const std::vector<std::pair<std::string, std::string>>& wordKeys,
                   const std::filesystem::path& file, std::string& error) {
  std::set<std::string> seen;
  std::string text;
  for (const auto& [word, key] : wordKeys) {
    std::string w = upper(word);
    // Words are compared after upper-casing, and the first occurrence's key is the one written. A
    // word containing '^' is skipped because '^' separates the fields.
    if (w.empty() || w.find('^') != std::string::npos || !seen.insert(w).second) continue;
    std::string line = w + "^" + key + "^";
    // The length check covers the word, the key and both carets, without the newline; such a line
    // is skipped, but its word stays in seen.
    if (line.size() >= 200) continue;
    text += line + "\n";
  }
  return writeFileAtomically(file, text, &error);
}

}  // namespace kesdata::search
