// The MS-DRG weights table (tab separated: DRG, MDC, type, title, weight, GMLOS) and the
// 144-byte DRG record made from one row.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "io/parse_issue.h"

namespace kesdata {

struct DrgRow {
  int drg = 0;
  int mdc = 0;  // -1 "PRE" (published as 98), -2 "ALL" (published as 99)
  std::string title;
  float weight = 0, gmlos = 0, amlos = 0;  // the table has no arithmetic mean: 0
};

std::map<int, DrgRow> parseDrgWeights(std::string_view text, ParseIssues* issues);

// DRG number, title (at most 127 characters), weight, GMLOS, AMLOS, MDC, little-endian.
std::array<uint8_t, 144> drgRecord(const DrgRow& row);

}  // namespace kesdata
