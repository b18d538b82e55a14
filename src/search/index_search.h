// The alphabetic index search of every code book: the shared query preparation, dispatch by
// code type to the ICD indexes or the CPT/HCPCS indexes, and the "PROCEED" result lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/icd_index.h"
#include "search/proc_index.h"

namespace kes::search {

inline constexpr std::string_view kNoSearchMode = "ERRORS^There is no valid search mode selected!";

class CIFSearch {
 public:
  // `dataDir` ends in "/"; the default is the program's data folder.
  explicit CIFSearch(const std::string& dataDir);
  CIFSearch();

  // Loads both ICD indexes now instead of at their first search (the lookup dialog does).
  void loadIcdIndexes();

  // Searches the index of one code book (1, 2, 16, 4 or 8). Returns the number of result
  // lines (0: no results). `text` returns the words searched; `lines` (may be null) gets
  // "PROCEED" and the result lines.
  int search(std::string& text, uint32_t codeType, bool countOnly, std::vector<std::string>* lines,
             bool listingMode = false);

 private:
  IcdIndex icd9_, icd10_;
  ProcIndex cpt_, hcpcs_;
};

// The tokens of a query that every index search uses: one leading "+" or "-" removed, stop
// words dropped, "x-ray(s)" written "XRAY(S)"; numbers are kept.
std::vector<std::string> indexQueryTokens(const std::string& text);

}  // namespace kes::search
