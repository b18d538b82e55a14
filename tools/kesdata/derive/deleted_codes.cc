/*
 * Derives the lines of the deleted-code file from three sources. ICD-10-CM deletions come from the
 * order addenda, with cross-references from the conversion table parsed out of xlsx XML and
 * inverted. ICD-9-CM deletions come from comparing each release with the next, and HCPCS deletions
 * from termination dates before a year. deletesFileText writes the lines and drops repeats per
 * book and code. seeCodes and usDate format the cross-reference and date texts.
 */
#include "derive/deleted_codes.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "codes/packed_code.h"
#include "io/text.h"

namespace kesdata {
namespace {

// The text of a shared string or an inline string: every <t> below it, rich-text runs joined.
std::string cellText(const pugi::xml_node& node) {
  std::string out;
  // Matching on local-name() ignores namespace prefixes, and every <t> below the node is
  // concatenated, so rich-text runs join into one string.
  for (const pugi::xpath_node& t : node.select_nodes(".//*[local-name()='t']")) out += t.node().child_value();
  return out;
}

// "B12" -> column 1 (A is 0).
int columnOf(std::string_view reference) {
  // Leading capitals are read in base 26 with A=1, so "AA7" gives 27-1=26. A reference with no
  // letters gives -1, which the caller skips.
  int column = 0;
  size_t i = 0;
  for (; i < reference.size() && std::isupper(static_cast<unsigned char>(reference[i])); ++i)
    column = column * 26 + (reference[i] - 'A' + 1);
  return column - 1;
}

// At least three characters, a capital then a digit, and no blank: "E11.9" passes; a heading such
// as "Code" fails on its second character.
bool looksLikeIcd10Code(std::string_view text) {
  return text.size() >= 3 && std::isupper(static_cast<unsigned char>(text[0])) &&
         std::isdigit(static_cast<unsigned char>(text[1])) && text.find(' ') == std::string_view::npos;
}

}  // namespace

std::string seeCodes(const std::vector<std::string>& codes) {
  if (codes.empty()) return {};
  std::string out = "See ";
  // {"E11.9", "E11.8"} gives "See E11.9, E11.8".
  for (size_t i = 0; i < codes.size(); ++i) out += (i ? ", " : "") + codes[i];
  return out;
}

std::string usDate(std::string_view d) {
  // A text that is not eight characters is returned unchanged; "20171001" becomes "10/01/2017".
  if (d.size() != 8) return std::string(d);
  return std::string(d.substr(4, 2)) + "/" + std::string(d.substr(6, 2)) + "/" + std::string(d.substr(0, 4));
}

std::map<std::string, std::vector<std::string>> parseConversionTable(std::string_view sheetXml,
                                                                      std::string_view sharedStringsXml) {
  std::map<std::string, std::vector<std::string>> table;
  pugi::xml_document strings, sheet;
  // An unparsable sheet yields an empty table. Unparsable shared strings leave `shared` empty, so
  // shared-string cells read as empty.
  if (!sheet.load_buffer(sheetXml.data(), sheetXml.size())) return table;
  std::vector<std::string> shared;
  if (strings.load_buffer(sharedStringsXml.data(), sharedStringsXml.size()))
    for (const pugi::xml_node& si : strings.document_element().children("si")) shared.push_back(cellText(si));

  for (const pugi::xpath_node& row : sheet.select_nodes("//*[local-name()='row']")) {
    std::string cells[3];
    for (const pugi::xml_node& c : row.node().children("c")) {
      const int column = columnOf(c.attribute("r").value());
      // Only columns A to C are kept: A holds the current code and C the previous codes; B is read
      // but unused.
      if (column < 0 || column > 2) continue;
      const std::string_view type = c.attribute("t").value();
      if (type == "s") {
        // An index outside the shared strings leaves the cell empty.
        const size_t index = static_cast<size_t>(std::atol(c.child_value("v")));
        if (index < shared.size()) cells[column] = shared[index];
      } else if (type == "inlineStr") {
        cells[column] = cellText(c.child("is"));
      } else {
        cells[column] = c.child_value("v");
      }
    }
    const std::string current(trim(cells[0]));
    if (!looksLikeIcd10Code(current)) continue;
    // The entry is created even when no valid previous code follows, and a repeated current code
    // appends to the same list.
    auto& previous = table[current];
    // The third column may list several codes separated by commas; blanks around each are trimmed.
    for (std::string_view code : split(cells[2], ',')) {
      code = trim(code);
      if (looksLikeIcd10Code(code)) previous.emplace_back(code);
    }
  }
  return table;
}

std::vector<DeletedCodeLine> icd10Deletions(const std::vector<Addendum>& addenda,
                                            const std::map<std::string, std::vector<std::string>>& conversion,
                                            std::string_view deletedText) {
  // The table is inverted: a row with current X and previous Y makes X a replacement of Y, so a
  // deleted Y is cross-referenced as "See X".
  std::map<std::string, std::vector<std::string>> replacedBy;
  for (const auto& [current, previous] : conversion)
    for (const auto& code : previous) replacedBy[code].push_back(current);
  std::vector<DeletedCodeLine> lines;
  for (const Addendum& a : addenda) {
    if (a.kind != AddendumKind::kDelete) continue;
    auto it = replacedBy.find(a.entry.code);
    // Every deletion gets the same deletedText; a code without a replacement gets an empty
    // cross-reference.
    lines.push_back({a.entry.code, kDeletedIcd10, std::string(deletedText),
                     it == replacedBy.end() ? std::string() : seeCodes(it->second)});
  }
  return lines;
}

std::vector<DeletedCodeLine> icd9Deletions(const std::vector<Icd9Release>& releases, uint32_t book) {
  std::vector<DeletedCodeLine> lines;
  // Only adjacent pairs are compared, so the vector order decides the comparisons; fewer than two
  // releases yield no lines.
  for (size_t i = 0; i + 1 < releases.size(); ++i) {
    const Icd9Release& before = releases[i];
    const Icd9Release& after = releases[i + 1];
    for (const std::string& code : before.codes) {
      if (after.codes.count(code)) continue;
      std::vector<std::string> subdivisions;
      // The set is sorted, so the scan from lower_bound visits the codes that extend the deleted
      // code's text and keeps the new ones: "041.4" missing later, with "041.41" new, gives "See
      // 041.41".
      for (auto it = after.codes.lower_bound(code); it != after.codes.end() && it->starts_with(code); ++it)
        if (!before.codes.count(*it)) subdivisions.push_back(*it);
      // The Deleted text is the later release's date and version, e.g. "10/01/2011 (v29)".
      lines.push_back({code, book, after.date + " (" + after.version + ")", seeCodes(subdivisions)});
    }
  }
  return lines;
}

std::vector<DeletedCodeLine> hcpcsDeletions(const HcpcsFile& file, int year) {
  // CCYYMMDD texts compare correctly as strings: for 2019 the bound is "20190101", so "20181231"
  // counts as deleted and an empty date is skipped.
  const std::string yearStart = std::to_string(year) + "0101";
  std::vector<DeletedCodeLine> lines;
  for (const HcpcsEntry& e : file.codes) {
    if (e.terminationDate.empty() || e.terminationDate >= yearStart) continue;
    std::vector<std::string> see;
    if (!e.crossReference.empty()) see.push_back(e.crossReference);
    lines.push_back({e.code, kDeletedHcpcs, usDate(e.terminationDate), seeCodes(see)});
  }
  // Only HCPCS lines are sorted by code here; the other lists keep their input order.
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
  return lines;
}

std::string deletesFileText(const std::vector<DeletedCodeLine>& lines) {
  std::set<std::pair<uint32_t, std::string>> written;
  std::string out;
  for (const DeletedCodeLine& line : lines) {
    // The first line for each (book, code) pair wins; the same code in two books is written twice.
    if (!written.emplace(line.book, line.code).second) continue;
    std::string code = line.code;
    // An ICD-10-CM V code that the plain reading takes as ICD-9-CM is marked as the lookup
    // window marks it.
    if (line.book == kDeletedIcd10 && PackedCode::FromText(code).CodeType() != CT_ICD10CM) code += '#';
    out += code + '\t' + code + '\t' + std::to_string(line.book) + '\t' + line.deleted + '\t' +
           line.crossReference + '\n';
  }
  return out;
}

}  // namespace kesdata
