/*
 * Reads the CMS description files line by line into dotted codes and their texts, and compares the
 * last two releases. parseIcd9Descriptions trims each line and dots its leading code with
 * dottedIcd9Code. It keeps the first text of each code and reports the other lines.
 * finalIcd9Changes then compares the releases it produced.
 */
#include "cms_descriptions.h"

#include <cctype>

#include "pipeline/report.h"

namespace kesdata {
namespace {

// True for an empty view; dottedIcd9Code checks the length before calling it.
bool allDigits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string dottedIcd9Code(std::string_view code, Icd9Volume volume) {
  size_t head;        // characters before the dot
  size_t maxTail;     // digits after it
  if (volume == Icd9Volume::kProcedures) {
    head = 2;
    maxTail = 2;
  } else if (!code.empty() && code[0] == 'E') {
    head = 4;
    maxTail = 1;
  } else if (!code.empty() && code[0] == 'V') {
    head = 3;
    maxTail = 2;
  } else {
    head = 3;
    maxTail = 2;
  }
  // Example: "V1011" has head 3 and at most 2 tail digits, its 5 characters fit, and "1011" is all
  // digits, giving "V10.11"; "E80001" has 6 characters against at most 5 and gives empty.
  if (code.size() < head || code.size() > head + maxTail) return {};
  // Only the E and V diagnosis prefixes may be letters; for procedures a leading letter fails the
  // digit test.
  size_t firstDigit = (volume == Icd9Volume::kDiagnoses && (code[0] == 'E' || code[0] == 'V')) ? 1 : 0;
  if (!allDigits(code.substr(firstDigit))) return {};
  std::string out(code.substr(0, head));
  if (code.size() > head) {
    out += '.';
    out += code.substr(head);
  }
  return out;
}

Icd9Descriptions parseIcd9Descriptions(std::string_view bytes, Icd9Volume volume,
                                       const std::filesystem::path& fileName, Report* report) {
  Icd9Descriptions out;
  size_t lineNo = 0;
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // A last line without a newline is taken whole; lineNo counts blank lines too, so reports
    // match the file's numbering.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    ++lineNo;
    line = trimBlanks(line);
    if (line.empty()) continue;
    size_t blank = line.find_first_of(" \t");
    std::string code = dottedIcd9Code(line.substr(0, blank), volume);
    std::string_view text = blank == std::string_view::npos ? std::string_view() : trimBlanks(line.substr(blank));
    if (code.empty() || text.empty()) {
      if (report) report->reject(fileName, lineNo, "not a code followed by its description");
      continue;
    }
    // The first text of a code wins; later lines with that code are reported and kept out of
    // order.
    auto [it, inserted] = out.text.emplace(code, std::string(text));
    if (!inserted) {
      if (report) report->reject(fileName, lineNo, "code listed twice: " + code);
      continue;
    }
    out.order.push_back(code);
  }
  return out;
}

Icd9Changes finalIcd9Changes(const std::vector<Icd9Descriptions>& releases) {
  Icd9Changes changes;
  if (releases.size() < 2) return changes;
  const Icd9Descriptions& before = releases[releases.size() - 2];
  const Icd9Descriptions& final = releases.back();
  // Only codes of the final release are walked, so a code it dropped is listed in neither vector.
  for (const auto& code : final.order) {
    auto was = before.text.find(code);
    if (was == before.text.end())
      changes.added.push_back(code);
    else if (was->second != final.text.at(code))
      changes.revised.push_back(code);
  }
  return changes;
}

}  // namespace kesdata
