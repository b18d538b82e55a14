/*
 * Builds the two search reports as CPrintData. Tabular Results walks the word-search tree depth
 * first from its roots and splits each caption into a code and a description. Index Listing runs
 * the index search over four books and turns each bar-separated result line into an indented
 * record, with one heading per book.
 */
#include "print/search_reports.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codes/code_types.h"
#include "codes/keslib.h"
#include "search/index_search.h"
#include "search/result_tree.h"

namespace kes::print {
namespace {

constexpr std::string_view kNoCode = "-----";

// Blanks, commas, hyphens and tabs end a word. A dot does not, so "250.00" stays one word.
bool endsWord(char c) { return c == ' ' || c == ',' || c == '-' || c == '\t'; }

// Recurses once per tree level. Only depth-0 items print their code as a heading, and the
// description is indented by the depth.
void addTreeItem(const search::TreeModel& tree, int index, int depth, CPrintData& data) {
  const search::TreeItem& item = tree.items[static_cast<size_t>(index)];
  CaptionParts parts = splitCaption(item.caption);
  CPrintRecord record;
  record.items.emplace_back(parts.code.empty() ? std::string(kNoCode) : parts.code,
                            depth == 0 ? kPrintItemHeading : kPrintItemPlain);
  record.items.emplace_back(parts.description);
  record.items.back().indent = depth;
  data.records.push_back(std::move(record));
  for (int child : item.children) addTreeItem(tree, child, depth + 1, data);
}

}  // namespace

// The first word that Keslib::getCodeFormat accepts becomes the code, and its ending character is
// dropped. Every other word keeps its ending character, with a tab turned into a blank. Two ending
// characters in a row give an empty word that still keeps its character, so "Diabetes, type II"
// rebuilds with its comma and spaces.
CaptionParts splitCaption(std::string_view caption) {
  CaptionParts parts;
  size_t start = 0;
  while (start < caption.size()) {
    size_t end = start;
    while (end < caption.size() && !endsWord(caption[end])) ++end;
    const std::string_view word = caption.substr(start, end - start);
    if (parts.code.empty() && Keslib::getCodeFormat(word) != 0) {
      parts.code = std::string(word);
    } else {
      parts.description += word;
      if (end < caption.size()) parts.description += caption[end] == '\t' ? ' ' : caption[end];
    }
    start = end + 1;
  }
  return parts;
}

CPrintData tabularResultsReport(const search::TreeModel& tree, std::string_view searchText) {
  CPrintData data;
  data.title = "Tabular Results - " + std::string(searchText);
  data.addColumn("Code", 0.0);
  data.addColumn("Description", 1.0);
  // Only roots start a walk; children are reached through their parents.
  for (int root : tree.roots) addTreeItem(tree, root, 0, data);
  return data;
}

CPrintData indexListingReport(const std::string& query) {
  CPrintData data;
  data.title = "Index Listing - " + query;
  data.addColumn("Result", 0.0);
  search::CIFSearch search;
  // ICD-10-CM is not searched. The text is copied per book because search receives it by
  // reference.
  for (uint32_t type : {CT_ICD9_VOL12, CT_ICD9_VOL3, CT_CPT, CT_HCPCS}) {
    std::string text = query;
    std::vector<std::string> lines;
    if (search.search(text, type, false, &lines, true) <= 0) continue;
    bool headingDone = false;
    // Reading starts at the second line of the results. The first line with two bars becomes the
    // book's heading, and any line without two bars is skipped.
    for (size_t i = 1; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const size_t bar1 = line.find('|');
      const size_t bar2 = bar1 == std::string::npos ? bar1 : line.find('|', bar1 + 1);
      if (bar2 == std::string::npos) continue;
      // atoi gives 0 when the level field is not a number.
      const int level = std::atoi(line.substr(0, bar1).c_str());
      const std::string code = line.substr(bar1 + 1, bar2 - bar1 - 1);
      std::string entry = line.substr(bar2 + 1);
      if (!headingDone) {
        // The book's heading line carries its title in the code field; a blank line before it
        // sets each book apart.
        data.addRecord({"\n" + code}, kPrintItemHeading);
        headingDone = true;
        continue;
      }
      // Rows without a code that only prompt to expand subterms are dropped.
      if (code == kNoCode && entry.rfind("Click on [+] for subterms", 0) == 0) continue;
      while (!entry.empty() && entry.back() == ' ') entry.pop_back();
      // For example, "2|250.0|Diabetes mellitus  " becomes "Diabetes mellitus 250.0", indented 2.
      // A row whose code is "-----" keeps its text alone.
      if (code != kNoCode) entry += " " + code;
      CPrintRecord record;
      record.items.emplace_back(entry);
      record.items.back().indent = level;
      data.records.push_back(std::move(record));
    }
  }
  return data;
}

}  // namespace kes::print
