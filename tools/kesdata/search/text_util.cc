/*
 * Small text helpers shared by the search writers. upper goes through the Windows-1252 mapping,
 * while lower and the comparison helpers change ASCII letters only.
 */
#include "text_util.h"

#include <algorithm>

#include "codes/code_page.h"

namespace kesdata::search {

namespace {
// Only 'a'–'z' and 'A'–'Z' change; every other byte passes through as it is.
char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char down(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

std::string upper(std::string_view s) { return kes::cp1252Upper(s); }

std::string lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), down);
  return r;
}

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Bytes are compared as unsigned after ASCII upper-casing, so bytes from 0x80 sort after all
// ASCII. When one text is a prefix of the other, the shorter sorts first.
bool lessIgnoringCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(up(a[i])), y = static_cast<unsigned char>(up(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// The result always has at least one part: "" gives {""}, and "a,,b" gives {"a", "", "b"}. Callers
// can therefore take front() without a check.
std::vector<std::string> splitOn(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t p = s.find(sep, start);
    parts.emplace_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return parts;
}

// Brackets of either kind nest through one counter, and a stray closer at depth 0 is kept. No
// blanks are trimmed, so "Fracture (closed [simple]) neck" becomes "Fracture  neck" with two
// blanks.
std::string essentialText(std::string_view text) {
  std::string plain;
  int depth = 0;
  for (char c : text) {
    if (c == '(' || c == '[') ++depth;
    else if ((c == ')' || c == ']') && depth > 0) --depth;
    else if (depth == 0) plain += c;
  }
  return plain;
}

}  // namespace kesdata::search
