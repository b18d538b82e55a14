// The CPT input file (formats/CPT_INPUT.md): book headings, ranges and codes in book order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/parse_issue.h"

namespace kesdata {

struct CptHeadingLine {
  int level = 1;
  std::string title;
};

struct CptCodeLine {
  std::string code;
  uint32_t flags1 = 0;    // colour codes from the flag keywords
  bool heading = false;   // starts a heading of the listing
  std::string shortText, longText;
};

struct CptRange {
  std::vector<CptHeadingLine> headings;  // levels 1..n, the range's header lines
  std::vector<CptCodeLine> codes;        // in book order, never empty
};

struct CptFile {
  std::string version;
  std::vector<CptRange> ranges;
};

// Parses the whole file; every malformed line is added to `issues` (the caller decides
// whether to go on). Codes listed twice are issues too.
CptFile parseCptFile(std::string_view text, ParseIssues* issues);

// The flag word of a comma-separated keyword list ("-" for none); false with `bad` set to
// the first unknown keyword.
bool cptFlagsWord(std::string_view keywords, uint32_t* flags1, bool* heading, std::string* bad);

}  // namespace kesdata
