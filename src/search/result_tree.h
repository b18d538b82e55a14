// The logic behind the result windows: word-search lines read into result records, records
// shown as a tree filtered by code type and book section, the history of narrowings, the
// section masks of the narrowing sheet, the index-search lines as a tree, and the items of
// the code-and-description result list.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kes::search {

struct ResultRecord {
  std::string code;     // the code text as in the line
  std::string caption;  // code text, a blank, description
  std::string heading1;  // nearer heading (may be empty)
  std::string heading2;  // outer heading (may be empty)
  uint32_t codeType = 0;
  uint32_t section = 0;
};

// Reads word-search result lines (first line "PROCEED" or "ERROR"); an empty line ends them.
// Lines without "^" carry no code and give no record.
std::vector<ResultRecord> readResultRecords(const std::vector<std::string>& lines);

// A tree of captions, as a tree control shows it.
struct TreeItem {
  std::string caption;
  int parent = -1;  // -1: top level
  std::vector<int> children;
  int record = -1;  // the record shown by this item; -1 for a heading item
  // Index trees: the line's level, code and text.
  int level = 0;
  std::string code, text;
};
struct TreeModel {
  std::vector<TreeItem> items;
  std::vector<int> roots;
  void clear() { items.clear(), roots.clear(); }
  // Inserts under `parent` (-1: top level), appended or sorted by caption among its siblings.
  int insert(int parent, std::string caption, bool sorted, int record = -1);
};

class MResultTree {
 public:
  static constexpr int kHistorySize = 10;
  static constexpr std::string_view kTooManyNarrows = "Maximum allowable Narrows has been attempted.  Access denied";
  static constexpr std::string_view kCannotGoBack = "Unable to go back any further!\nDeveloper Error";

  // "Alphanumeric listing" (sorted captions) instead of the rank order.
  void setSortedView(bool sorted) { sorted_ = sorted; }

  void setResults(const std::vector<std::string>& lines);
  // Shows the records admitted by `mask` and the type filter; returns the OR of their sections.
  uint32_t filterData(uint32_t mask);
  void narrow(uint32_t mask);
  void back();
  void setTypeFilter(uint32_t codeTypes);
  uint32_t currentMask() const { return history_[static_cast<size_t>(top_)]; }
  int historyTop() const { return top_; }
  uint32_t typeFilter() const { return typeFilter_; }

  const std::vector<ResultRecord>& records() const { return records_; }
  const TreeModel& tree() const { return tree_; }

 private:
  std::vector<ResultRecord> records_;
  TreeModel tree_;
  std::map<std::string, int> byCaption_;
  std::array<uint32_t, kHistorySize> history_{};
  int top_ = 0;
  uint32_t typeFilter_ = 0;
  bool sorted_ = false;
};

// The "Specify Code Type" sheet: its pages, boxes and the mask they edit.
struct NarrowBox {
  int control;
  std::string_view caption;
  uint32_t bit;
};
struct NarrowPage {
  std::string_view title;
  int dialogResource;
  uint32_t clearedBits;  // the bits the page recomputes from its boxes
  std::vector<NarrowBox> boxes;
};
const std::vector<NarrowPage>& narrowPages();
// The mask after a box click: the page's bits rebuilt from its checked boxes.
uint32_t applyNarrowPage(uint32_t mask, const NarrowPage& page, const std::vector<bool>& checked);
// OK on the sheet: the new mask, or 0 (after "Nothing was changed...") when unchanged.
uint32_t finishNarrowing(uint32_t original, uint32_t mask);
inline constexpr std::string_view kNothingChanged =
    "Nothing was changed.  As a result, your results set will not be altered.";

// The index results sheet: the pages for the books with hits and their trees.
struct IndexPage {
  uint32_t codeType;
  std::string_view title;
};
// Pages in sheet order (CPT, HCPCS, ICD-9 volumes 1-2, volume 3) among `codeTypes`.
std::vector<IndexPage> indexPagesFor(uint32_t codeTypes);
// Reads index-search lines from the third on as level|code|text into a tree.
TreeModel readIndexTree(const std::vector<std::string>& lines);
// The lines of an index tree for printing (title first), leaving out the "Click on" line.
std::vector<std::string> indexTreeLines(const TreeModel& tree, const std::string& title);

// The result list: an item text split into code and description, and its copy text.
struct ResultListItem {
  std::string code;
  std::string description;
};
ResultListItem splitResultItem(std::string_view text);
std::string copyText(const ResultListItem& item);

}  // namespace kes::search
