// The code ranges of the CPT and HCPCS books (ch_ranges.idx: i32 count, then 24-byte
// records; ch_ranges.dat: one heading text per line).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kesdata::search {

struct CodeRange {
  std::string firstCode, lastCode;  // five characters
  int32_t lowSequence = 0, highSequence = 0;
  std::string heading;
};

constexpr size_t kRangeRecordSize = 24;

bool writeRanges(const std::vector<CodeRange>& ranges, const std::filesystem::path& dir, std::string& error);

}  // namespace kesdata::search
