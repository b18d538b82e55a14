#include "hcpcs_index_reader.h"

#include "text_util.h"

namespace kesdata::search {

namespace {

bool isPageHeading(std::string_view line) {
  return line.find("HCPCS Alpha-Numeric Index") != std::string_view::npos ||
         line.find("HCPCS 2019 Index") != std::string_view::npos;
}

bool isLetterHeading(const std::string& t) { return t.size() == 1 && t[0] >= 'A' && t[0] <= 'Z'; }

bool isCodeList(const std::string& field) {
  for (const std::string& part : splitOn(field, ',')) {
    std::string t = trim(part);
    if (t.size() != 5 || t[0] < 'A' || t[0] > 'Z') return false;
    for (size_t i = 1; i < 5; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
    }
  }
  return true;
}

// Columns are separated by runs of two blanks or more.
std::vector<std::string> columnsOf(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && !(line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ')) ++i;
    if (i > start) fields.push_back(trim(line.substr(start, i - start)));
  }
  return fields;
}

std::string routeWords(const std::string& routes) {
  static const std::pair<const char*, const char*> kRoutes[] = {
      {"IV", "intravenous injection"}, {"IM", "intramuscular injection"}, {"SC", "subcutaneous injection"},
      {"IT", "intrathecal injection"}, {"IA", "intra-arterial injection"}, {"INH", "inhalation"},
      {"ORAL", "oral"}};
  std::string words;
  for (const std::string& part : splitOn(routes, ',')) {
    std::string r = trim(part);
    for (const auto& [abbreviation, meaning] : kRoutes) {
      if (r == abbreviation) words += (words.empty() ? "" : " ") + std::string(meaning);
    }
  }
  return words;
}

}  // namespace

std::vector<std::string> readHcpcsDrugTable(std::string_view text) {
  std::vector<std::string> rows;
  for (std::string& raw : splitOn(text, '\n')) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::vector<std::string> fields = columnsOf(raw);
    if (fields.size() < 2 || !isCodeList(fields.back())) continue;
    std::string routes = fields.size() >= 4 ? routeWords(fields[fields.size() - 2]) : std::string();
    std::string row = fields.front();
    if (!routes.empty()) row += ", " + routes;
    rows.push_back(row + ", " + fields.back());
  }
  return rows;
}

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
