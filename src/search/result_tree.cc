/*
 * Turns search output into what the result windows show. readResultRecords parses word-search
 * lines into records that carry a code, a caption, up to two headings, a code type and a section
 * bit. MResultTree rebuilds its caption tree from those records each time it filters, and keeps a
 * stack of section masks so that back can undo each narrowing. The sheet helpers edit such a mask
 * page by page, and readIndexTree and indexTreeLines turn index-search lines into a tree and back.
 */
#include "search/result_tree.h"

#include <algorithm>
#include <cctype>

#include "codes/code_types.h"
#include "codes/keslib.h"
#include "codes/packed_code.h"
#include "search/result_line.h"
#include "settings/log.h"
#include "settings/message_sink.h"

namespace kes::search {
namespace {

// Headings come as "code^text"; for display the caret becomes a blank, so "250^Diabetes" reads
// "250 Diabetes".
std::string caretsAsBlanks(std::string text) {
  std::replace(text.begin(), text.end(), '^', ' ');
  return text;
}

std::string withoutLast(std::string text) {
  if (!text.empty()) text.pop_back();
  // Range headings may still carry their own line end.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Compares bytes without regard to case; when one caption is a prefix of the other, the shorter
// sorts first, so "250" comes before "250.0".
int compareCaptions(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

std::vector<ResultRecord> readResultRecords(const std::vector<std::string>& lines) {
  std::vector<ResultRecord> records;
  // Starts at 1 to skip the status line, so "ERROR" alone yields no records.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) break;
    const size_t caret = line.find('^');
    if (caret == std::string::npos) continue;
    // The tilde count sets the layout: none means "code^description\n", one adds a nearer heading,
    // and two add a nearer and an outer heading.
    const auto h = std::count(line.begin(), line.end(), '~');
    ResultRecord r;
    r.code = line.substr(0, caret);
    std::string description;
    if (h == 0) {
      description = line.substr(caret + 1);
      if (!description.empty()) description.pop_back();
      description.erase(std::remove(description.begin(), description.end(), '\n'), description.end());
    } else {
      const size_t tilde = line.find('~', caret);
      // With tildes, the description runs from the caret to the first tilde and keeps any trailing
      // blank, which the code parse below depends on.
      description = line.substr(caret + 1, tilde - caret - 1);
      const std::string rest = line.substr(tilde + 1);
      const size_t next = rest.find('~');
      if (h == 1) {
        r.heading1 = caretsAsBlanks(withoutLast(rest));
      } else if (h == 2) {
        r.heading1 = caretsAsBlanks(rest.substr(0, next));
        r.heading2 = caretsAsBlanks(withoutLast(rest.substr(next + 1)));
      } else {
        r.heading2 = caretsAsBlanks(rest.substr(0, next));
      }
    }
    // A range (first code, hyphen, last code) is read by its first code.
    std::string codeText = r.code.size() == 11 ? r.code.substr(0, 5) : r.code;
    // A description ending in a blank makes the code parse go through FromTextAs(…, 16) instead of
    // FromText; the tests expect "S72.001A" read this way to give CT_ICD10CM.
    PackedCode code = !description.empty() && description.back() == ' ' ? PackedCode::FromTextAs(codeText, 16)
                                                                          : PackedCode::FromText(codeText);
    r.codeType = code.CodeType();
    // Invalid codes get section 0, which no mask admits, so filterData logs and skips them unless
    // their type is CT_ICD9_VOL3.
    r.section = code.IsValid() ? Keslib::getCodeSection(code) : 0;
    r.caption = r.code + " " + description;
    records.push_back(std::move(r));
  }
  return records;
}

int TreeModel::insert(int parent, std::string caption, bool sorted, int record) {
  // Item indices are positions in items. The new index goes into siblings before push_back,
  // because push_back may reallocate items and leave siblings dangling when it is a child list.
  std::vector<int>& siblings = parent < 0 ? roots : items[static_cast<size_t>(parent)].children;
  const int index = static_cast<int>(items.size());
  auto at = siblings.end();
  if (sorted)
    at = std::find_if(siblings.begin(), siblings.end(),
                      [&](int s) { return compareCaptions(items[static_cast<size_t>(s)].caption, caption) > 0; });
  siblings.insert(at, index);
  TreeItem item;
  item.caption = std::move(caption);
  item.parent = parent;
  item.record = record;
  items.push_back(std::move(item));
  return index;
}

void MResultTree::setResults(const std::vector<std::string>& lines) {
  records_ = readResultRecords(lines);
  // The type filter restarts as every type present, and the history as one entry holding every
  // section present, so the first view shows all records.
  uint32_t sections = 0;
  typeFilter_ = 0;
  for (const auto& r : records_) {
    sections |= r.section;
    typeFilter_ |= r.codeType;
  }
  history_.fill(0);
  top_ = 0;
  history_[0] = sections;
  filterData(sections);
}

uint32_t MResultTree::filterData(uint32_t mask) {
  tree_.clear();
  byCaption_.clear();
  uint32_t shown = 0;
  // Captions are looked up across the whole tree, not per parent, so a heading shared by several
  // records becomes one item; for example, "250 Diabetes" is made once for both 250.0x codes.
  auto itemFor = [&](int parent, const std::string& caption, int record) {
    auto it = byCaption_.find(caption);
    if (it != byCaption_.end()) return it->second;
    int item = tree_.insert(parent, caption, sorted_, record);
    byCaption_.emplace(caption, item);
    return item;
  };
  for (size_t i = 0; i < records_.size(); ++i) {
    const ResultRecord& r = records_[i];
    // CT_ICD9_VOL3 records pass whatever the mask holds; every other record outside the mask is
    // logged on each call.
    const bool sectionOk = (r.section & mask) != 0 || r.codeType == CT_ICD9_VOL3;
    if (!sectionOk) {
      logError("MResultTree::filterData",
               r.caption.substr(0, r.caption.find(' ')) + " is not contained in any known range. It is ignored in results");
      continue;
    }
    if ((r.codeType & typeFilter_) == 0) continue;
    shown |= r.section;
    int parent = -1;
    // Headings one character long or empty count as absent; the outer heading is placed first so
    // that the nearer one hangs under it.
    if (r.heading2.size() > 1) parent = itemFor(parent, r.heading2, -1);
    if (r.heading1.size() > 1)
      parent = itemFor(parent, r.heading1, -1);
    else
      parent = -1;
    // A caption that already exists, such as a code first made as another record's heading, only
    // fills in that item's record index.
    auto it = byCaption_.find(r.caption);
    if (it == byCaption_.end())
      itemFor(parent, r.caption, static_cast<int>(i));
    else if (tree_.items[static_cast<size_t>(it->second)].record < 0)
      tree_.items[static_cast<size_t>(it->second)].record = static_cast<int>(i);  // a heading that is a code
  }
  // Returns the sections actually shown, not the mask asked for. narrow stores this value, so
  // narrowing to 32 while a volume 3 record is shown records 2048|32.
  return shown;
}

void MResultTree::narrow(uint32_t mask) {
  if (mask == 0) return;
  // At the last history slot, the view is only rebuilt from the current mask and the stack does
  // not grow.
  if (top_ == kHistorySize - 1) {
    kes::showMessage(kTooManyNarrows, "", kes::Icon::Warning);
    filterData(currentMask());
    return;
  }
  ++top_;
  history_[static_cast<size_t>(top_)] = filterData(mask);
}

void MResultTree::back() {
  if (top_ == 0) {
    kes::showMessage(kCannotGoBack, "", kes::Icon::Error);
    return;
  }
  history_[static_cast<size_t>(top_)] = 0;
  --top_;
  filterData(currentMask());
}

void MResultTree::setTypeFilter(uint32_t codeTypes) {
  typeFilter_ = codeTypes;
  // With no records only the field changes, and setResults later overwrites it with the types
  // present.
  if (!records_.empty()) filterData(currentMask());
}

const std::vector<NarrowPage>& narrowPages() {
  // Built once on the first call. A page's clearedBits may include bits that have no box: the
  // ICD-9 page clears 2048, and the HCPCS page clears every bit above 0xFFF, 0x8000 among them.
  static const std::vector<NarrowPage> pages = [] {
    std::vector<NarrowPage> p;
    p.push_back({"ICD-9 Vol. 1", 9006, 256 | 512 | 1024 | 2048,
                 {{395, "Diagnoses", 256},
                  {501, "Health Status Factors (V Codes)", 512},
                  {534, "External Causes (E Codes)", 1024}}});
    p.push_back({"CPT", 9004, 0xFF,
                 {{460, "Anesthesia", 1},
                  {505, "Surgery", 2},
                  {538, "Radiology", 4},
                  {564, "Pathology and Laboratory", 8},
                  {609, "Medicine", 16},
                  {401, "Evaluation and Management", 32},
                  {1232, "MAAA", 64},
                  {1231, "Category III", 128}}});
    NarrowPage hcpcs{"HCPCS", 9005, ~0xFFFu, {}};
    hcpcs.boxes = {{1232, "A Codes - Transportation, Medical and Surgical Supplies", 4096},
                   {1233, "B Codes - Enteral and Parenteral Therapy", 8192},
                   {1234, "C Codes - Outpatient PPS Temporary Codes", 0x4000}};
    const std::string_view later[] = {
        "E Codes - Durable Medical Equipment",
        "G Codes - Procedures/Professional Services (Temporary)",
        "H Codes - Alcohol and Drug Abuse Treatment Services",
        "J Codes - Drugs Administered Other Than Oral Method, Chemotherapy Drugs",
        "K Codes - Temporary",
        "L Codes - Orthotic, Prosthetic Procedures",
        "M Codes - Medical Services",
        "P Codes - Pathology and Laboratory Services",
        "Q Codes - Temporary",
        "R Codes - Diagnostic Radiology",
        "S Codes - Temporary National Codes (Non-Medicare)",
        "T Codes - Codes Established for State Medicaid Agencies",
        "V Codes - Vision, Hearing Services"};
    // The thirteen later boxes take consecutive bits from 0x10000 up to 0x10000000 and controls
    // from 1236 upward.
    uint32_t bit = 0x10000;
    int control = 1236;
    for (auto caption : later) {
      hcpcs.boxes.push_back({control++, caption, bit});
      bit <<= 1;
    }
    p.push_back(std::move(hcpcs));
    return p;
  }();
  return pages;
}

uint32_t applyNarrowPage(uint32_t mask, const NarrowPage& page, const std::vector<bool>& checked) {
  // Example: on the HCPCS page with mask 256|32|4096|0x8000|0x20000 and only the first box
  // checked, clearing leaves 256|32 and the box adds 4096 back. Checks beyond the box count are
  // ignored, and missing checks count as unchecked.
  mask &= ~page.clearedBits;
  for (size_t i = 0; i < page.boxes.size() && i < checked.size(); ++i)
    if (checked[i]) mask |= page.boxes[i].bit;
  return mask;
}

uint32_t finishNarrowing(uint32_t original, uint32_t mask) {
  // Returns 0 for "no change"; narrow ignores a 0 mask, so an unchanged sheet leaves the history
  // as it is.
  if (mask == original) {
    kes::showMessage(kNothingChanged, "", kes::Icon::Information);
    return 0;
  }
  return mask;
}

std::vector<IndexPage> indexPagesFor(uint32_t codeTypes) {
  const IndexPage order[] = {
      {CT_CPT, "CPT"}, {CT_HCPCS, "HCPCS"}, {CT_ICD9_VOL12, "ICD-9 Vol. 2"}, {CT_ICD9_VOL3, "ICD-9 Vol. 3"}};
  std::vector<IndexPage> pages;
  for (const auto& p : order)
    if (codeTypes & p.codeType) pages.push_back(p);
  return pages;
}

TreeModel readIndexTree(const std::vector<std::string>& lines) {
  TreeModel tree;
  // lastAt[n] is the latest item at level n and serves as parent for the next line at level n+1;
  // -1 means there is none.
  std::array<int, 5> lastAt{-1, -1, -1, -1, -1};
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t bar1 = line.find('|');
    if (bar1 == std::string::npos) continue;
    const size_t bar2 = line.find('|', bar1 + 1);
    if (bar2 == std::string::npos) continue;
    const std::string levelText = line.substr(0, bar1);
    // Allowing at most three digits keeps stoi in range. Levels above 4 are dropped, as are levels
    // whose parent level has no item.
    if (levelText.empty() || levelText.size() > 3 ||
        !std::all_of(levelText.begin(), levelText.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    const int level = std::stoi(levelText);
    if (level > 4 || (level > 0 && lastAt[static_cast<size_t>(level - 1)] < 0)) continue;
    std::string code = line.substr(bar1 + 1, bar2 - bar1 - 1);
    std::string text = line.substr(bar2 + 1);
    // Index text already ends in a blank, so "FEMUR " with code "821.00" gives the caption "FEMUR
    // 821.00".
    std::string caption = code == kNoCode ? text + " " : text + " " + code;
    int item = tree.insert(level == 0 ? -1 : lastAt[static_cast<size_t>(level - 1)], caption, false);
    tree.items[static_cast<size_t>(item)].level = level;
    tree.items[static_cast<size_t>(item)].code = std::move(code);
    tree.items[static_cast<size_t>(item)].text = std::move(text);
    lastAt[static_cast<size_t>(level)] = item;
    // Clearing the deeper levels keeps a later line from attaching to a stale parent; for example,
    // a level 3 line right after a level 1 line is dropped.
    for (size_t deeper = static_cast<size_t>(level) + 1; deeper < lastAt.size(); ++deeper) lastAt[deeper] = -1;
  }
  return tree;
}

std::vector<std::string> indexTreeLines(const TreeModel& tree, const std::string& title) {
  std::vector<std::string> out = {title};
  // Walks the tree in pre-order with a stack; roots and children are pushed reversed so that the
  // first one pops first.
  std::vector<int> pending(tree.roots.rbegin(), tree.roots.rend());
  while (!pending.empty()) {
    const TreeItem& item = tree.items[static_cast<size_t>(pending.back())];
    pending.pop_back();
    // Leaves out the "Click on [+] for subterms" line in either of two shapes; its children, if
    // any, are still printed.
    if (!(item.level == 0 && item.text.rfind("Click on [+] for subterms", 0) == 0) &&
        !(item.code == "Click" && item.text == "on [+] for subterms"))
      out.push_back(std::to_string(item.level) + "|" + item.code + "|" + item.text);
    pending.insert(pending.end(), item.children.rbegin(), item.children.rend());
  }
  return out;
}

ResultListItem splitResultItem(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {std::string(text), "(Invalid Description)"};
  return {std::string(text.substr(0, blank)), std::string(text.substr(blank + 1))};
}

std::string copyText(const ResultListItem& item) { return item.code + "\t" + item.description; }

}  // namespace kes::search
