// Result grouping over code numbers: the lines TSearchTree lists, made from the places and
// lines the search file holds for every code, as views into the file.
//
// Groups come in the order of their best code. An ICD group is a category: the levels of
// its codes' paths, each once, in book order (by text), so grouping is a counting sort by
// group and a short sort by text within each. A CPT or HCPCS group is a range: its codes
// (after their heading) in rank order. Only lines that depend on the range they are listed
// under (a CPT code under another code's range) are built.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_file.h"

namespace kes::search {

// Texts built during one listing; they stay in place until clear().
class LineArena {
 public:
  std::string_view add(std::string_view head, std::string_view range);
  void clear();

 private:
  static constexpr size_t kBlockSize = 16 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_, large_;
  size_t block_ = 0, used_ = 0;
};

class LineTree {
 public:
  explicit LineTree(const SearchFile& file) : file_(file) { clear(); }

  // Empties the tree for about `codes` codes.
  void clear(size_t codes = 0);
  // Inserts a ranked code (called best first). False when the file cannot place it: the
  // search must be grouped by the general tree.
  bool add(uint32_t number);
  // The same with the code's place read already (file.place(number)).
  bool add(uint32_t number, CodePlace place);
  // Asks for the marks that adding these codes reads, so that the misses overlap instead of
  // coming one code at a time.
  void prefetch(const std::vector<CodePlace>& places);
  // Appends the lines, group by group.
  void list(std::vector<std::string_view>& lines, LineArena& arena);

 private:
  struct Group {
    uint64_t text;       // a category's book rank, or a range's text (textKey)
    uint32_t first;      // where its entries start in the sorted order
    uint32_t count;
    uint16_t rangeSlot;  // a range group's own slot; kNoRangeSlot for a category
  };
  // One line to list: a level of a category, or a heading or code of a range.
  struct Entry {
    uint64_t order;  // category: the level's book rank; range: arrival
    uint32_t at;     // category: the line's offset; range: the code's number
    uint16_t length;  // category: the line's length
    uint16_t group;
  };
  static constexpr uint32_t kNoGroup = UINT32_MAX;
  static constexpr size_t kMaxGroups = UINT16_MAX;

  bool addIcd(CodePlace place);
  bool addRanged(uint32_t number, NodeRecord record);
  // The group of range `slot` (opened when new), or of the range whose text is `text`.
  uint32_t rangeGroup(uint16_t slot, uint64_t text);
  uint32_t rangeGroupByText(uint64_t text) const;
  // A new group; kNoGroup when there are too many.
  uint32_t openGroup(uint64_t text, uint16_t rangeSlot);
  void push(uint32_t group, uint64_t order, uint32_t at, uint16_t length = 0) {
    entries_.push_back({order, at, length, static_cast<uint16_t>(group)});
  }

  const SearchFile& file_;
  // Per book rank: the grouping that last met the code (generation, high half) and, for a
  // category, its group + 1 (low half). Indexed densely: a probe is one read, with no hashing.
  std::vector<uint32_t> marks_;
  // Per range slot: the grouping that last met it and its group.
  std::vector<std::pair<uint32_t, uint32_t>> rangeMarks_;
  uint32_t generation_ = 0;  // below 1 << 16
  std::vector<Group> groups_;
  std::vector<uint32_t> rangeGroupList_;  // the range groups among them (a few)
  std::vector<Entry> entries_, sorted_;
  std::vector<uint32_t> cursors_;
  uint64_t arrivals_ = 0;
};

}  // namespace kes::search
