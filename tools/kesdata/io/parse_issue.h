// A malformed source line: its number and why it was refused.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kesdata {

struct ParseIssue {
  size_t line = 0;
  std::string why;
};

using ParseIssues = std::vector<ParseIssue>;

}  // namespace kesdata
