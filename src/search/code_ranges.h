// The CPT/HCPCS book-section ranges (data/ch_ranges.idx and data/ch_ranges.dat): which range
// heading a five-character code falls under.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/code_catalog.h"

namespace kes::search {

inline constexpr std::string_view kUnspecifiedRange = "Unspecifed range";

class CodeRanges {
 public:
  struct Range {
    std::string firstCode, lastCode;  // five characters
    int32_t lowSequence = 0, highSequence = 0;
    std::string heading;  // the heading text, without its line end
  };

  CodeRanges() = default;
  // Reads both files; a missing or damaged file leaves fewer (or no) ranges.
  void load(const std::string& idxPath, const std::string& datPath);
  const std::vector<Range>& ranges() const { return ranges_; }

  // "first-last heading" of the range holding the code, or "Unspecifed range".
  std::string rangeOf(std::string_view codeText, const CodeCatalog& catalog) const;

 private:
  std::vector<Range> ranges_;
};

}  // namespace kes::search
