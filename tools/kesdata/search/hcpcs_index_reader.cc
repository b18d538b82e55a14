#include "hcpcs_index_reader.h"

#include "text_util.h"

namespace kesdata::search {

namespace {

bool isPageHeading(std::string_view line) {
  return line.find("HCPCS Alpha-Numeric Index") != std::string_view::npos ||
         line.find("HCPCS 2019 Index") != std::string_view::npos;
}

bool isLetterHeading(const std::string& t) { return t.size() == 1 && t[0] >= 'A' && t[0] <= 'Z'; }

}  // namespace

std::vector<ProcIndexLine> readHcpcsIndexText(std::string_view text) {
  std::vector<ProcIndexLine> entries;
  bool started = false;  // the notes before the first letter heading are not index lines
  for (std::string& raw : splitOn(text, '\n')) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    while (!raw.empty() && raw.front() == '\f') raw.erase(raw.begin());
    std::string t = trim(raw);
    if (t.empty() || isPageHeading(raw)) continue;
    if (isLetterHeading(t)) {
      started = true;
      continue;
    }
    if (!started) continue;
    bool sub = raw[0] == ' ' || raw[0] == '\t';
    if (sub && !entries.empty()) entries.back().children.push_back({t, {}});
    else entries.push_back({t, {}});
  }
  return entries;
}

}  // namespace kesdata::search
