/*
 * Parses the fixed-width order file and its addenda into entries with dotted codes. Both formats
 * share parseFields with their own column layout. A malformed line is recorded in `issues` and
 * skipped. The addenda reader also tags each entry with its change kind and stops at the first
 * blank line.
 */
#include "sources/icd10cm/order_file.h"

#include <cctype>

#include "io/text.h"
#include "sources/icd10cm/icd10_text.h"

namespace kesdata {
namespace {

// Column positions of the fixed-width fields; each field is followed by a blank.
struct Layout {
  size_t code, flag, shortText, longText;
};
// Code in columns 6–12, blank, flag at 14, blank, short text 16–75 (60 characters), blank at 76,
// long text from 77.
constexpr Layout kOrderLayout{6, 14, 16, 77};    // after the 5-digit order number
constexpr Layout kAddendaLayout{15, 13, 23, 84};  // after the 13-character change tag

// The length check makes every column indexed below valid, because longText is the largest
// position in both layouts. It also guarantees at least one character of long text before
// trimming.
bool parseFields(std::string_view line, const Layout& at, OrderEntry* entry, std::string* why) {
  if (line.size() <= at.longText || line[at.code + 7] != ' ' || line[at.flag + 1] != ' ' ||
      line[at.longText - 1] != ' ') {
    *why = "line too short or columns out of place";
    return false;
  }
  std::string_view code = trim(line.substr(at.code, 7));
  if (!isIcd10Shape(code)) {
    *why = "not an ICD-10-CM code: \"" + std::string(code) + "\"";
    return false;
  }
  if (line[at.flag] != '0' && line[at.flag] != '1') {
    *why = "header/billable flag is neither 0 nor 1";
    return false;
  }
  entry->code = dottedIcd10(code);
  entry->billable = line[at.flag] == '1';
  // The short text runs from its column to just before the blank that precedes the long text: 77 -
  // 1 - 16 = 60 characters in the order layout.
  entry->shortText = std::string(trim(line.substr(at.shortText, at.longText - 1 - at.shortText)));
  entry->longText = std::string(trim(line.substr(at.longText)));
  if (entry->longText.empty()) {
    *why = "no long description";
    return false;
  }
  return true;
}

}  // namespace

std::vector<OrderEntry> parseOrderFile(std::string_view text, ParseIssues* issues) {
  std::vector<OrderEntry> out;
  forEachLine(text, [&](std::string_view line, size_t number) {
    if (trim(line).empty()) return true;
    std::string why;
    OrderEntry entry;
    // A numbered line starts with five digits and a blank, as in "00001 A00 ...".
    bool numbered = line.size() > 6 && line[5] == ' ';
    for (size_t i = 0; numbered && i < 5; ++i)
      numbered = std::isdigit(static_cast<unsigned char>(line[i]));
    if (!numbered)
      why = "no order number";
    else if (parseFields(line, kOrderLayout, &entry, &why))
      out.push_back(std::move(entry));
    if (!why.empty()) issues->push_back({number, why});
    return true;
  });
  return out;
}

std::vector<Addendum> parseOrderAddenda(std::string_view text, ParseIssues* issues) {
  static const struct {
    const char* tag;
    AddendumKind kind;
  } kTags[] = {{"Add:", AddendumKind::kAdd},
               {"Delete:", AddendumKind::kDelete},
               {"Revise from:", AddendumKind::kReviseFrom},
               {"Revise to:", AddendumKind::kReviseTo}};
  std::vector<Addendum> out;
  forEachLine(text, [&](std::string_view line, size_t number) {
    // Returning false ends the reading at the first blank line, so the summary is never parsed.
    if (trim(line).empty()) return false;  // the summary follows
    // The reason stays set only when no tag prefix matches. A matched tag clears it before its own
    // checks.
    std::string why = "unknown change tag";
    for (const auto& t : kTags) {
      std::string_view tag(t.tag);
      if (line.substr(0, tag.size()) != tag) continue;
      Addendum a{t.kind, {}};
      why.clear();
      // The tag must fill the first 13 columns alone: "Add:" followed by nine blanks passes, and
      // "Add:" followed by text inside those columns fails.
      if (line.size() < 13 || trim(line.substr(0, 13)) != tag)
        why = "change tag not 13 characters wide";
      else if (parseFields(line, kAddendaLayout, &a.entry, &why))
        out.push_back(std::move(a));
      break;
    }
    if (!why.empty()) issues->push_back({number, why});
    return true;
  });
  return out;
}

}  // namespace kesdata
