// Result grouping over code numbers: the tree that TSearchTree builds, node for node, made
// from the places and lines the search file holds for every code, and listed as views into
// the file. A grouping costs a few small-integer operations per code; only lines that
// depend on the range they are listed under (a CPT code under another code's range) are
// built.
#pragma once

#include <cstdint>
#include <memory>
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

  void clear();
  // Inserts a ranked code (called best first). False when the file cannot place it: the
  // search must be grouped by the general tree.
  bool add(uint32_t number);
  // Appends one line per node, depth-first, as TSearchTree::list does.
  void list(std::vector<std::string_view>& lines, LineArena& arena) const;

 private:
  struct Node {
    uint32_t number = 0;  // the code's number; for a range node its range slot
    uint64_t text = 0;    // textKey of its text
    uint64_t stem = 0;    // textKey of its text cut at the dot
    float key = 0;
    uint32_t type = 0;
    uint8_t length = 0;
    bool dot = false, digitEnd = false, range = false;
    int32_t firstChild = -1, next = -1, lastChild = -1;
  };
  // Nodes by a text key: the first node put under each key (open addressing, reused).
  class TextIndex {
   public:
    void clear();
    int32_t find(uint64_t key) const;
    void add(uint64_t key, int32_t node);  // keeps the node already under `key`

   private:
    struct Slot {
      uint64_t key = 0;
      int32_t node = -1;
      uint32_t generation = 0;
    };
    size_t slotOf(uint64_t key) const;
    std::vector<Slot> slots_;
    size_t size_ = 0;
    uint32_t generation_ = 1;
  };

  int32_t makeNode(uint32_t number, const SearchFile::Node& record);
  int32_t appendTop(int32_t node);
  // Inserts under `parent` by the sibling rules; -1 when the code is already there.
  int32_t addChild(int32_t parent, int32_t node);
  int32_t findAttachNode(const Node& code) const;
  // Adds the nodes of the chain of `record` longer than `from`'s text below it.
  void addPath(int32_t from, const SearchFile::Node& record);

  const SearchFile& file_;
  std::vector<Node> nodes_;  // [0] is the root
  TextIndex topByText_, rangeByFirst_;
};

}  // namespace kes::search
