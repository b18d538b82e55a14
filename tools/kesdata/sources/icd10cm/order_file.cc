#include "sources/icd10cm/order_file.h"

#include <cctype>

#include "io/text.h"
#include "sources/icd10cm/icd10_text.h"

namespace kesdata {
namespace {

// The fields after the order number: code at 0 (7 wide), flag at 8, short text at 10 (60
// wide), long text from 71.
bool parseFields(std::string_view line, OrderEntry* entry, std::string* why) {
  if (line.size() < 72 || line[7] != ' ' || line[9] != ' ' || line[70] != ' ') {
    *why = "line too short or columns out of place";
    return false;
  }
  std::string_view code = trim(line.substr(0, 7));
  if (!isIcd10Shape(code)) {
    *why = "not an ICD-10-CM code: \"" + std::string(code) + "\"";
    return false;
  }
  if (line[8] != '0' && line[8] != '1') {
    *why = "header/billable flag is neither 0 nor 1";
    return false;
  }
  entry->code = dottedIcd10(code);
  entry->billable = line[8] == '1';
  entry->shortText = std::string(trim(line.substr(10, 60)));
  entry->longText = std::string(trim(line.substr(71)));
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
    bool numbered = line.size() > 6 && line[5] == ' ';
    for (size_t i = 0; numbered && i < 5; ++i)
      numbered = std::isdigit(static_cast<unsigned char>(line[i]));
    if (!numbered)
      why = "no order number";
    else if (parseFields(line.substr(6), &entry, &why))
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
    if (trim(line).empty()) return false;  // the summary follows
    std::string why = "unknown change tag";
    for (const auto& t : kTags) {
      std::string_view tag(t.tag);
      if (line.substr(0, tag.size()) != tag) continue;
      Addendum a{t.kind, {}};
      why.clear();
      if (line.size() < 13 || trim(line.substr(0, 13)) != tag)
        why = "change tag not 13 characters wide";
      else if (parseFields(line.substr(13), &a.entry, &why))
        out.push_back(std::move(a));
      break;
    }
    if (!why.empty()) issues->push_back({number, why});
    return true;
  });
  return out;
}

}  // namespace kesdata
