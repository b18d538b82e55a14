/*
 * Parses the NCCI manifest and the tab-separated procedure-to-procedure and add-on tables into
 * rows for the ncci stage. parseTable drives both table parsers: it splits each non-blank line on
 * tabs and passes the fields to a row parser, which returns an empty string on success or the
 * reason it refused the line. Dates are YYYYMMDD integers with 0 for none, and codes must be
 * five-character CPT or HCPCS codes. Rationale texts become reason numbers by comparing normalized
 * word strings.
 */
#include "editdata/ncci_tables.h"

#include <cctype>
#include <charconv>

#include "codes/packed_code.h"
#include "io/text.h"

namespace kesdata {
namespace {

// Accepts only a whole trimmed decimal: "12x" fails because from_chars stops before the end, and
// an empty or blank text fails.
bool parseNumber(std::string_view text, int* out) {
  text = trim(text);
  auto r = std::from_chars(text.data(), text.data() + text.size(), *out);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// YYYYMMDD, or "*" (and empty) for none.
bool parseDate(std::string_view text, int* out) {
  // "*" and an empty field both give 0, which callers read as no date, so a required date must
  // also be checked for 0 by the caller.
  text = trim(text);
  if (text.empty() || text == "*") {
    *out = 0;
    return true;
  }
  // Exactly eight characters that parse to at least 19000101; an eight-digit value such as
  // 12345678 is refused.
  return text.size() == 8 && parseNumber(text, out) && *out >= 19000101;
}

// The trimmed text must be exactly five characters and pack to a valid CPT or HCPCS code; valid
// codes of the other books are refused.
bool isProcedureCode(std::string_view text) {
  const PackedCode code = PackedCode::FromText(trim(text));
  return trim(text).size() == 5 && code.IsValid() && (code.CodeType() == CT_CPT || code.CodeType() == CT_HCPCS);
}

// Lowercases letters and digits and turns every run of other characters into one blank, with no
// blank at either end: "With/Without" becomes "with without", which is the form the keyword tests
// below look for.
std::string normalized(std::string_view text) {
  std::string out;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) out += static_cast<char>(std::tolower(u));
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Forwards rows to `row` once the first one has been seen; lines before it are the header.
template <typename Row, typename ParseRow>
std::vector<Row> parseTable(std::string_view text, ParseIssues* issues, ParseRow parseRow) {
  std::vector<Row> rows;
  // Stays false until some line parses as a row; refusals before that are taken for header lines
  // and dropped silently, so a table in which every line is malformed yields no rows and no
  // issues.
  bool inRows = false;
  forEachLine(text, [&](std::string_view line, size_t number) {
    // Blank lines are skipped without an issue even among rows, though forEachLine still counts
    // them in the line numbers.
    if (trim(line).empty()) return true;
    Row row;
    std::string why = parseRow(split(line, '\t'), &row);
    if (why.empty()) {
      inRows = true;
      rows.push_back(std::move(row));
    } else if (inRows) {
      issues->push_back({number, why});
    }
    return true;
  });
  return rows;
}

}  // namespace

NcciManifest parseNcciManifest(std::string_view text, const std::filesystem::path& baseDir,
                               ParseIssues* issues) {
  NcciManifest manifest;
  forEachLine(text, [&](std::string_view line, size_t number) {
    // Only a '#' in the first column marks a comment; the keyword field is compared untrimmed, so
    // a leading blank makes the line fail as neither CCI nor ADDON.
    if (trim(line).empty() || line[0] == '#') return true;
    auto f = split(line, '\t');
    // Each refused line adds one issue and returns true, so parsing goes on with the next line.
    auto fail = [&](const char* why) {
      issues->push_back({number, why});
      return true;
    };
    int date = 0;
    if (f[0] == "CCI") {
      CciDataSetInput set;
      if (f.size() < 5) return fail("CCI needs a data set, a date, a label and at least one file");
      if (!parseNumber(f[1], &set.dataSet) || set.dataSet < 0 || set.dataSet >= kes::edits::kCciDataSets)
        return fail("the data set is not 0, 1, 2 or 3");
      if (!parseDate(f[2], &date) || date == 0) return fail("the edition date is not YYYYMMDD");
      // A second line for the same data set is refused, and the first one is kept.
      for (const auto& other : manifest.dataSets)
        if (other.dataSet == set.dataSet) return fail("the data set is named twice");
      set.editionDate = date;
      set.label = std::string(trim(f[3]));
      for (size_t i = 4; i < f.size(); ++i) set.files.push_back(baseDir / std::string(trim(f[i])));
      manifest.dataSets.push_back(std::move(set));
    } else if (f[0] == "ADDON") {
      if (f.size() < 3) return fail("ADDON needs a date and at least one file");
      if (!parseDate(f[1], &date) || date == 0) return fail("the edition date is not YYYYMMDD");
      if (!manifest.addOns.empty()) return fail("ADDON is named twice");
      AddOnInput addOn{date, {}};
      for (size_t i = 2; i < f.size(); ++i) addOn.files.push_back(baseDir / std::string(trim(f[i])));
      manifest.addOns.push_back(std::move(addOn));
    } else {
      return fail("neither a CCI nor an ADDON line");
    }
    return true;
  });
  return manifest;
}

int cciReasonOfRationale(std::string_view rationale) {
  const std::string text = normalized(rationale);
  // An exact match with the text of one of reasons 1 to 13 wins; the keyword tests below are tried
  // only when no exact match is found.
  for (int reason = 1; reason <= 13; ++reason)
    if (text == normalized(kes::edits::cciReasonText(reason))) return reason;
  auto has = [&](const char* words) { return text.find(words) != std::string::npos; };
  // Order matters: the preparation reason mentions anesthesia, and the misuse reasons mention
  // the code definition.
  if (has("preparation") || has("monitoring")) return 1;
  if (has("anesthesia")) return 2;
  if (has("standards of medical")) return 3;
  if (has("misuse") || has("inappropriate")) return 13;
  if (has("separate procedure")) return 6;
  if (has("code definition")) return 4;
  if (has("manual") || has("instruction") || has("guideline")) return 5;
  if (has("gender") || has("designation of sex")) return 7;
  if (has("extensive")) return 8;
  if (has("sequential")) return 9;
  if (has("with without") || has("with versus without")) return 10;
  if (has("laboratory panel")) return 11;
  if (has("mutually exclusive")) return 12;
  return 0;
}

std::vector<PtpRow> parsePtpTable(std::string_view text, ParseIssues* issues) {
  return parseTable<PtpRow>(text, issues, [](const std::vector<std::string_view>& f, PtpRow* row) -> std::string {
    // Fields: column 1, column 2, a third field that is not read, effective date, deletion date,
    // modifier indicator, and an optional rationale.
    if (f.size() < 6) return "fewer than six fields";
    if (!isProcedureCode(f[0]) || !isProcedureCode(f[1])) return "column 1 or column 2 is not a CPT or HCPCS code";
    if (!parseDate(f[3], &row->effective) || row->effective == 0) return "the effective date is not YYYYMMDD";
    if (!parseDate(f[4], &row->deleted)) return "the deletion date is neither YYYYMMDD nor *";
    if (!parseNumber(f[5], &row->modifier) || (row->modifier != 0 && row->modifier != 1 && row->modifier != 9))
      return "the modifier indicator is not 0, 1 or 9";
    row->column1 = std::string(trim(f[0]));
    row->column2 = std::string(trim(f[1]));
    row->reason = f.size() > 6 ? cciReasonOfRationale(f[6]) : 0;
    return {};
  });
}

std::vector<AddOnRow> parseAddOnTable(std::string_view text, ParseIssues* issues) {
  return parseTable<AddOnRow>(text, issues, [](const std::vector<std::string_view>& f, AddOnRow* row) -> std::string {
    // The primary code is copied without a code check, since type 2 rows carry a placeholder in
    // that field.
    if (f.size() < 5) return "fewer than five fields";
    if (!isProcedureCode(f[0])) return "the add-on code is not a CPT or HCPCS code";
    if (!parseNumber(f[2], &row->type) || row->type < 1 || row->type > 3) return "the edit type is not 1, 2 or 3";
    if (!parseDate(f[3], &row->effective) || row->effective == 0) return "the effective date is not YYYYMMDD";
    if (!parseDate(f[4], &row->deleted)) return "the deletion date is neither YYYYMMDD nor *";
    row->addOn = std::string(trim(f[0]));
    row->primary = std::string(trim(f[1]));  // type 2 names no primary code ("CCCCC")
    return {};
  });
}

}  // namespace kesdata
