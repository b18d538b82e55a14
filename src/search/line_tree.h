// Result grouping over code numbers: the tree that TSearchTree builds, node for node, made
// from the places and lines the search file holds for every code, and listed as views into
// the file. Children are kept in the order they arrive and put in sibling order when listed
// (TSearchTree inserts each dotted code by its key, walking the siblings, which costs the
// square of a long sibling list); only lines that depend on the range they are listed under
// (a CPT code under another code's range) are built.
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

  // Empties the tree for about `codes` codes (the tables a search probes fit its size, not the
  // largest search's: a cold table costs a miss per probe).
  void clear(size_t codes = 0);
  // Inserts a ranked code (called best first). False when the file cannot place it: the
  // search must be grouped by the general tree.
  bool add(uint32_t number);
  // The same with the code's node record read already (a copy of file.node(number)).
  bool add(uint32_t number, NodeRecord record);
  // Appends one line per node, depth-first, as TSearchTree::list does.
  void list(std::vector<std::string_view>& lines, LineArena& arena);

 private:
  // Written field by field by freshNode(); one cache line each.
  struct alignas(64) Node {
    uint64_t text;  // textKey of its text
    uint64_t stem;  // textKey of its text cut at the dot
    float key;
    uint32_t number;  // the code's number; for a range node its range slot
    // Its record's line and range, kept so that listing reads no record again.
    uint32_t lineOffset;
    uint16_t lineLength, head, rangeSlot;
    // Children in the order they arrived, and the one TSearchTree would have first.
    int32_t firstArrived, lastArrived, nextArrived, first;
    uint16_t children;
    uint8_t length;
    bool dot, digitEnd, stemDigitEnd, range;
    bool chain;  // stands for the whole chain of its code (a group no code can join)
    // Children with and without a dot mixed after the first: sibling order needs the
    // insertion rules replayed.
    bool replay, anyDotted, anyNoDot;
    bool indexed;  // its children are in childByText_
  };
  static_assert(sizeof(Node) == 64);
  // Nodes by a key: the first node put under each (open addressing, reused from search to
  // search).
  class KeyIndex {
   public:
    // Empties the index, its probed slots sized for about `keys` keys.
    void clear(size_t keys);
    int32_t find(uint64_t a, uint64_t b = 0) const {
      if (slots_.empty()) return -1;
      const Slot& s = slots_[slotOf(a, b)];
      return s.generation == generation_ ? s.node : -1;
    }
    // Keeps the node already under the key; whether `node` was added.
    bool add(uint64_t a, uint64_t b, int32_t node);

   private:
    struct Slot {
      uint64_t a = 0, b = 0;
      int32_t node = -1;
      uint32_t generation = 0;
    };
    // Uses the first `slots` slots (a power of two) under a new generation.
    void open(size_t slots);
    size_t slotOf(uint64_t a, uint64_t b) const {
      const uint64_t h = (a ^ (b * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
      for (size_t i = static_cast<size_t>(h >> 32) & mask_;; i = (i + 1) & mask_)
        if (slots_[i].generation != generation_ || (slots_[i].a == a && slots_[i].b == b)) return i;
    }
    std::vector<Slot> slots_;  // only the first mask_ + 1 are probed
    size_t size_ = 0, mask_ = 0;
    uint32_t generation_ = 1;
  };

  Node& freshNode();
  // A node of no code's record: the root, or a range's node.
  static void initNode(Node& n, uint64_t text, uint32_t number);
  int32_t makeNode(uint32_t number, NodeRecord record);
  void appendToRoot(int32_t node);
  int32_t appendTop(int32_t node);
  // Puts `node` under `parent` by the sibling rules; -1 (and the node dropped) when a sibling
  // has its text. `absent`: the caller knows that none has.
  int32_t addChild(int32_t parent, int32_t node, bool absent = false);
  int32_t findAttachNode(const Node& code);
  // The child of `parent` with the text `text`, or -1.
  int32_t findChild(int32_t parent, uint64_t text) const;
  // Adds the nodes of the chain of `record` longer than `from`'s text below it; false when
  // the file cannot place one of them.
  bool addPath(int32_t from, NodeRecord record);
  // The children of a node in sibling order, into `out`.
  void orderChildren(const Node& parent, std::vector<int32_t>& out);

  const SearchFile& file_;
  std::vector<Node> nodes_;  // [0] is the root; only the first count_ are in use
  size_t count_ = 0;
  KeyIndex topByText_, rangeByFirst_, childByText_;
  std::vector<int32_t> pending_, children_;
  struct KeyedChild {
    float key;
    int32_t node;
  };
  std::vector<KeyedChild> keyed_;  // children being put in sibling order
};

}  // namespace kes::search
