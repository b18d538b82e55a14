/*
 * Groups ranked codes for listing, mostly as views into the search file: add() is called best code
 * first, and each code joins the category group of its path's first level or the group of its
 * CPT/HCPCS range. Marks per book rank and per range slot carry a generation stamp, so clear()
 * must run before each grouping and usually resets only that stamp. list() orders entries by a
 * stable counting sort on group and builds, in a LineArena, only the lines whose range text
 * differs from the file's; arena views last until the arena's next clear().
 */
#include "search/line_tree.h"

#include <algorithm>

namespace kes::search {
namespace {

// Generations sit in a mark's high 16 bits, so clear() wraps before this value.
constexpr uint32_t kGenerations = 1u << 16;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Writes head, range and a newline into one span. Oversized requests get their own allocation;
// others are bump-allocated, moving to the next block (reused after clear(), or newly made) when
// the current one is full.
std::string_view LineArena::add(std::string_view head, std::string_view range) {
  const size_t size = head.size() + range.size() + 1;
  char* at = nullptr;
  if (size > kBlockSize) {
    at = (large_.emplace_back(std::make_unique<char[]>(size))).get();
  } else {
    if (blocks_.empty() || used_ + size > kBlockSize) {
      if (!blocks_.empty()) ++block_;
      if (block_ == blocks_.size()) blocks_.push_back(std::make_unique<char[]>(kBlockSize));
      used_ = 0;
    }
    at = blocks_[block_].get() + used_;
    used_ += size;
  }
  head.copy(at, head.size());
  range.copy(at + head.size(), range.size());
  at[size - 1] = '\n';
  return {at, size};
}

void LineArena::clear() {
  block_ = 0;  // the blocks are reused
  used_ = 0;
  large_.clear();
}

void LineTree::clear(size_t codes) {
  // Zero marks carry generation 0, which never matches: the first clear() makes the generation 1,
  // and the wrap restarts at 1.
  if (marks_.size() != file_.codeCount()) marks_.assign(file_.codeCount(), 0);
  if (rangeMarks_.size() != file_.rangeCount()) rangeMarks_.assign(file_.rangeCount(), {0, 0});
  if (++generation_ == kGenerations) {  // stale marks could look current again
    std::fill(marks_.begin(), marks_.end(), 0);
    std::fill(rangeMarks_.begin(), rangeMarks_.end(), std::pair<uint32_t, uint32_t>{0, 0});
    generation_ = 1;
  }
  groups_.clear();
  rangeGroupList_.clear();
  entries_.clear();
  entries_.reserve(2 * codes);
  arrivals_ = 0;
}

uint32_t LineTree::openGroup(uint64_t text, uint16_t rangeSlot) {
  // Entry::group is 16 bits, so group indexes stay below UINT16_MAX.
  if (groups_.size() >= kMaxGroups) return kNoGroup;
  groups_.push_back({text, 0, 0, rangeSlot});
  return static_cast<uint32_t>(groups_.size() - 1);
}

bool LineTree::add(uint32_t number) { return add(number, file_.place(number)); }

bool LineTree::add(uint32_t number, const CodePlace place) {
  if (number >= marks_.size()) return false;
  if (place.kind == NodeKind::Icd) return addIcd(place);
  if (place.kind != NodeKind::Ranged) return false;
  const NodeRecord record(file_.node(number));
  return SearchFile::placeable(record) && record.kind() == NodeKind::Ranged && addRanged(number, record);
}

bool LineTree::addIcd(const CodePlace place) {
  // Levels are known by their book rank, a code number's place in book order.
  const unsigned char* level = place.level;
  // A level slot holds a book rank (u32), a line offset (u32) and a length (u16); the first slot
  // is the category.
  const uint32_t category = loadU32(level);
  if (category >= marks_.size()) return false;
  // For example, with generation 5 and group 2 the category's mark becomes 0x00050003, while a
  // lower level met this generation holds 0x00050000.
  const uint32_t stamp = generation_ << 16;
  uint32_t& m = marks_[category];
  uint32_t group;
  if ((m & 0xFFFF0000) == stamp) {
    if ((m & 0xFFFF) == 0) return false;  // met as a lower level: the paths disagree
    group = (m & 0xFFFF) - 1;
  } else {
    group = openGroup(category, kNoRangeSlot);
    if (group == kNoGroup) return false;
    m = stamp | (group + 1);
    push(group, category, loadU32(level + 4), loadU16(level + 8));
  }
  // Lower levels get the bare stamp, so a level shared by two codes' paths is pushed once.
  for (uint32_t i = 1; i < place.levels; ++i) {
    level += kSlotLevelSize;
    const uint32_t rank = loadU32(level);
    if (rank >= marks_.size()) return false;
    uint32_t& seen = marks_[rank];
    if ((seen & 0xFFFF0000) == stamp) continue;
    seen = stamp;
    push(group, rank, loadU32(level + 4), loadU16(level + 8));
  }
  return true;
}

void LineTree::prefetch(const std::vector<CodePlace>& places) {
  // A path's levels rank next to its category and its code: their marks lie there.
  for (const CodePlace& p : places)
    if (p.kind == NodeKind::Icd) {
      const uint32_t category = loadU32(p.level), self = loadU32(p.level + (p.levels - 1) * kSlotLevelSize);
      if (category < marks_.size()) __builtin_prefetch(&marks_[category]);
      if (self < marks_.size()) __builtin_prefetch(&marks_[self]);
    }
}

uint32_t LineTree::rangeGroupByText(uint64_t text) const {
  for (uint32_t g : rangeGroupList_)
    if (groups_[g].text == text) return g;
  return kNoGroup;
}

uint32_t LineTree::rangeGroup(uint16_t slot, uint64_t text) {
  auto& [seen, group] = rangeMarks_[slot];
  // A slot met this generation reuses its group; otherwise a range with equal text under another
  // slot shares its group.
  if (seen == generation_) return group;
  group = rangeGroupByText(text);
  if (group == kNoGroup) {
    group = openGroup(text, slot);
    if (group == kNoGroup) return group;
    rangeGroupList_.push_back(group);
  }
  seen = generation_;
  return group;
}

bool LineTree::addRanged(uint32_t number, const NodeRecord record) {
  if (record.dot()) return false;
  // CPT and HCPCS: under the range (after the code's heading), or, for a CPT code whose
  // heading is the first code of a range already listed, under that range.
  const uint32_t headingNumber = record.link() - 1;
  std::optional<NodeRecord> heading;
  if (record.link() > 0) {
    const unsigned char* at = file_.node(headingNumber);
    if (!at || !SearchFile::placeable(NodeRecord(at)) || NodeRecord(at).dot()) return false;
    heading = NodeRecord(at);
    if (record.type() == CT_CPT) {
      if (const uint32_t group = rangeGroupByText(heading->text()); group != kNoGroup) {
        push(group, arrivals_++, number);
        return true;
      }
    }
  }
  if (record.rangeSlot() >= rangeMarks_.size()) return false;
  const SearchFile::Range range = file_.range(record.rangeSlot());
  if (range.line.empty()) return false;
  const uint32_t group = rangeGroup(record.rangeSlot(), range.textKey);
  if (group == kNoGroup) return false;
  if (heading && isDigit(static_cast<char>(record.text() & 0xFF))) push(group, arrivals_++, headingNumber);
  push(group, arrivals_++, number);
  return true;
}

void LineTree::list(std::vector<std::string_view>& lines, LineArena& arena) {
  // Entries by group (a counting sort keeps each group's arrival order), then each category
  // in book order.
  for (const Entry& e : entries_) ++groups_[e.group].count;
  cursors_.resize(groups_.size());
  uint32_t at = 0;
  for (size_t g = 0; g < groups_.size(); ++g) {
    groups_[g].first = cursors_[g] = at;
    at += groups_[g].count;
  }
  sorted_.resize(entries_.size());
  for (const Entry& e : entries_) sorted_[cursors_[e.group]++] = e;

  lines.reserve(lines.size() + sorted_.size() + rangeGroupList_.size());
  const auto byOrder = [](const Entry& a, const Entry& b) { return a.order < b.order; };
  for (const Group& group : groups_) {
    Entry* const first = sorted_.data() + group.first;
    Entry* const last = first + group.count;
    if (group.rangeSlot == kNoRangeSlot) {
      // Categories are put in book-rank order, by insertion sort when small.
      if (group.count <= 16) {
        for (Entry* i = first + 1; i < last; ++i)
          for (Entry* j = i; j > first && byOrder(*j, j[-1]); --j) std::swap(j[-1], *j);
      } else {
        std::sort(first, last, byOrder);
      }
      for (const Entry* e = first; e < last; ++e) lines.push_back(file_.lineAt(e->at, e->length));
      continue;
    }
    // A CPT or HCPCS line ends with the range it is listed under; the file holds it with the
    // code's own range.
    const SearchFile::Range range = file_.range(group.rangeSlot);
    // range.line is non-empty when added; rangeText drops its closing newline.
    lines.push_back(range.line);
    const std::string_view rangeText = range.line.substr(0, range.line.size() - 1);
    for (const Entry* e = first; e < last; ++e) {
      const NodeRecord node(file_.node(e->at));  // placed when added
      const std::string_view line = file_.line(node);
      // A line needing no other range's text is the file's own; otherwise its head is rejoined
      // with this group's range text in the arena.
      if (node.head() == 0 || file_.rangeTextNumber(node.rangeSlot()) == range.textNumber)
        lines.push_back(line);
      else
        lines.push_back(arena.add(line.substr(0, node.head()), rangeText));
    }
  }
}

}  // namespace kes::search
