/*
 * Turns the pdftotext output of the HCPCS alphabetic index and Table of Drugs into index lines.
 * readHcpcsIndexText keeps only the lines after the first letter heading, and nests each indented
 * line under the last unindented one. oneCodePerLine then splits a text's trailing codes or ranges
 * into separate lines that share its leading text and a copy of its children. For the Table of
 * Drugs, drugRows splits each row into columns on runs of blanks and requires a code list in the
 * last column. readHcpcsDrugIndex formats those rows for the index search, while
 * readHcpcsDrugTable reads the table again on its own, with routes written as words, for the word
 * index.
 */
#include "hcpcs_index_reader.h"

#include <algorithm>

#include "io/text.h"
#include "text_util.h"

namespace kesdata::search {

namespace {

// A line holding either heading text anywhere is a page heading and is dropped.
bool isPageHeading(std::string_view line) {
  return line.find("HCPCS Alpha-Numeric Index") != std::string_view::npos ||
         line.find("HCPCS 2019 Index") != std::string_view::npos;
}

// A single capital letter alone on a line, such as "J", is a letter heading; the first one also
// starts the index proper.
bool isLetterHeading(const std::string& t) { return t.size() == 1 && t[0] >= 'A' && t[0] <= 'Z'; }

// A code is one capital letter and four digits: "J0885" passes, while "J088" and "j0885" do not.
bool isHcpcsCode(const std::string& t) {
  if (t.size() != 5 || t[0] < 'A' || t[0] > 'Z') return false;
  return std::all_of(t.begin() + 1, t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "J0885" or "E0720-E0749".
bool isCodeOrRange(const std::string& t) {
  // Both sides of a range are trimmed, so "E0720 - E0749" also passes; a second dash fails,
  // because the right side then holds a non-digit.
  size_t dash = t.find('-');
  if (dash == std::string::npos) return isHcpcsCode(t);
  return isHcpcsCode(trim(t.substr(0, dash))) && isHcpcsCode(trim(t.substr(dash + 1)));
}

bool isCodeList(const std::string& field) {
  // Only single codes pass here, not ranges, so a Table of Drugs row whose last column is a range
  // is not taken as a row.
  std::vector<std::string> parts = splitOn(field, ',');
  return std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return isHcpcsCode(trim(p)); });
}

// "Epoetin alpha, J0885, Q4081": one line per trailing code or range.
std::vector<std::string> linePerCode(const std::string& line) {
  std::vector<std::string> fields = splitOn(line, ',');
  size_t textEnd = fields.size();
  while (textEnd > 1 && isCodeOrRange(trim(fields[textEnd - 1]))) --textEnd;
  std::string text;
  // The text fields are joined with their original commas, so a comma inside the entry text
  // survives.
  for (size_t i = 0; i < textEnd; ++i) text += (i ? "," : "") + fields[i];
  text = bindCodeShapedWords(trim(text));
  // Example: "Epoetin alpha, J0885, Q4081" gives textEnd 1 and two lines, "Epoetin alpha, J0885"
  // and "Epoetin alpha, Q4081"; a line with no trailing code comes back alone.
  if (textEnd == fields.size()) return {text};
  std::vector<std::string> lines;
  for (size_t i = textEnd; i < fields.size(); ++i) lines.push_back(text + ", " + trim(fields[i]));
  return lines;
}

// Columns are separated by runs of two blanks or more.
std::vector<std::string> columnsOf(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  // A single blank stays inside a field and only two blanks in a row end it, so "Abatacept  10 mg
  // IV  J0129" gives four fields.
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && !(line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ')) ++i;
    // Skips the empty slice left when a line ends in blanks.
    if (i > start) fields.push_back(trim(line.substr(start, i - start)));
  }
  return fields;
}

// Route abbreviations and their words; VAR and OTH count as routes but add no words.
constexpr std::pair<const char*, const char*> kRoutes[] = {
    {"IV", "intravenous injection"}, {"IM", "intramuscular injection"}, {"SC", "subcutaneous injection"},
    {"IT", "intrathecal injection"}, {"IA", "intra-arterial injection"}, {"INH", "inhalation"},
    {"ORAL", "oral"},               {"VAR", ""},                        {"OTH", ""}};

// True only when every comma-separated part is a known abbreviation, so a unit such as "10 mg" is
// never taken for routes.
bool isRouteList(const std::string& field) {
  for (const std::string& part : splitOn(field, ',')) {
    std::string r = trim(part);
    if (std::none_of(std::begin(kRoutes), std::end(kRoutes), [&](const auto& k) { return r == k.first; }))
      return false;
  }
  return true;
}

std::string routeWords(const std::string& routes) {
  std::string words;
  for (const std::string& part : splitOn(routes, ',')) {
    for (const auto& [abbreviation, meaning] : kRoutes) {
      // Example: "IV, IM" gives "intravenous injection intramuscular injection"; unknown parts add
      // nothing.
      if (trim(part) == abbreviation && *meaning) words += (words.empty() ? "" : " ") + std::string(meaning);
    }
  }
  return words;
}

// A row of the Table of Drugs: drug, unit, routes (any of them may be missing), codes. A row
// that leaves the drug column blank is another strength of the drug above it.
struct DrugRow {
  // drug is carried over from the last row that named one; unit joins whatever columns are left
  // between the drug and the routes.
  std::string drug, unit, routes;
  std::vector<std::string> codes;
};

std::vector<DrugRow> drugRows(const std::string& text) {
  // A row whose first non-blank character is at column 20 or later has a blank drug column and
  // continues the drug above it.
  constexpr size_t kDrugColumnBlanks = 20;
  std::vector<DrugRow> rows;
  std::string drug;
  for (const std::string& raw : splitOn(text, '\n')) {
    std::vector<std::string> fields = columnsOf(raw);
    // Notes and "see" lines lack a trailing code list and are skipped.
    if (fields.size() < 2 || !isCodeList(fields.back())) continue;
    DrugRow row;
    for (const std::string& code : splitOn(fields.back(), ',')) row.codes.push_back(trim(code));
    fields.pop_back();
    // Routes are taken only while a column is left before them, so at least one column always
    // remains for fields.front().
    if (fields.size() >= 2 && isRouteList(fields.back())) {
      row.routes = fields.back();
      fields.pop_back();
    }
    // A continuation row that comes before any named drug gets an empty drug.
    if (raw.find_first_not_of(' ') < kDrugColumnBlanks) {
      drug = fields.front();
      fields.erase(fields.begin());
    }
    row.drug = drug;
    for (const std::string& f : fields) row.unit += (row.unit.empty() ? "" : " ") + f;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<ProcIndexLine> readHcpcsIndexText(std::string_view text) {
  std::vector<ProcIndexLine> entries;
  bool started = false;  // the notes before the first letter heading are not index lines
  for (std::string& raw : splitOn(utf8ToDataText(text), '\n')) {
    while (!raw.empty() && raw.front() == '\f') raw.erase(raw.begin());
    std::string t = trim(raw);
    // Form feeds have already been stripped, so a heading that follows a page break is still
    // recognised.
    if (t.empty() || isPageHeading(raw)) continue;
    if (isLetterHeading(t)) {
      started = true;
      continue;
    }
    if (!started) continue;
    // raw is not empty here, since t was not. Only one level of nesting is kept, and an indented
    // line that comes before any entry becomes a main entry.
    bool sub = raw[0] == ' ' || raw[0] == '\t';
    if (sub && !entries.empty()) entries.back().children.push_back({t, {}});
    else entries.push_back({t, {}});
  }
  return entries;
}

std::vector<ProcIndexLine> oneCodePerLine(const std::vector<ProcIndexLine>& lines) {
  std::vector<ProcIndexLine> out;
  for (const ProcIndexLine& line : lines) {
    // Children are split first, and that same list is copied to every line made from the parent,
    // so each code line shows the same subterms.
    std::vector<ProcIndexLine> children = oneCodePerLine(line.children);
    for (std::string& text : linePerCode(line.text)) out.push_back({std::move(text), children});
  }
  return out;
}

std::vector<ProcIndexLine> readHcpcsDrugIndex(std::string_view text) {
  std::vector<ProcIndexLine> lines;
  for (const DrugRow& row : drugRows(utf8ToDataText(text))) {
    std::string head = row.drug;
    if (!row.unit.empty()) head += ", " + row.unit;  // "10 mg": a number would read as a code
    if (!row.routes.empty()) head += ", " + row.routes;
    // Words are bound after the unit and routes are added, so code-shaped words in any of them
    // stay text.
    head = bindCodeShapedWords(head);
    // One line per code of the row, for example "Abatacept, 10 mg, IV, J0129".
    for (const std::string& code : row.codes) lines.push_back({head + ", " + code, {}});
  }
  return lines;
}

std::vector<std::string> readHcpcsDrugTable(std::string_view text) {
  std::vector<std::string> rows;
  for (const std::string& raw : splitOn(utf8ToDataText(text), '\n')) {
    std::vector<std::string> fields = columnsOf(raw);
    if (fields.size() < 2 || !isCodeList(fields.back())) continue;
    // Routes are looked for only in rows of four columns or more, as the next-to-last column; the
    // unit is never kept. Example: "Methotrexate sodium", "5 mg", "IV, IM", "J9250" gives
    // "Methotrexate sodium, intravenous injection intramuscular injection, J9250".
    std::string routes = fields.size() >= 4 ? routeWords(fields[fields.size() - 2]) : std::string();
    std::string row = fields.front();
    if (!routes.empty()) row += ", " + routes;
    // The code column is kept as printed, so several codes stay together on one row.
    rows.push_back(row + ", " + fields.back());
  }
  return rows;
}

}  // namespace kesdata::search
