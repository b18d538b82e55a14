#include "search/line_tree.h"

#include <algorithm>
#include <cmath>

namespace kes::search {
namespace {

constexpr int32_t kRoot = 0;
// Parents with more children than this find a child by its text through a hash table.
constexpr uint32_t kScannedChildren = 16;

// The length of a text from its key: its bytes up to the first NUL.
uint8_t lengthOf(uint64_t text) { return text == 0 ? 0 : static_cast<uint8_t>((71 - __builtin_clzll(text)) / 8); }

bool sameKey(float a, float b) { return std::fabs(a - b) < 0.001f; }

}  // namespace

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

void LineTree::KeyIndex::open(size_t slots) {
  if (slots > slots_.size()) slots_.resize(slots);
  mask_ = slots - 1;
  size_ = 0;
  if (++generation_ == 0) {  // stale slots could look current again
    std::fill(slots_.begin(), slots_.end(), Slot{});
    generation_ = 1;
  }
}

void LineTree::KeyIndex::clear(size_t keys) {
  size_t slots = 64;
  while (slots < 2 * keys) slots <<= 1;
  open(slots);
}

bool LineTree::KeyIndex::add(uint64_t a, uint64_t b, int32_t node) {
  if ((size_ + 1) * 2 > mask_ + 1) {  // at most half full
    std::vector<Slot> live;
    for (size_t i = 0; i <= mask_; ++i)
      if (slots_[i].generation == generation_) live.push_back(slots_[i]);
    open(2 * (mask_ + 1));
    for (const Slot& s : live) slots_[slotOf(s.a, s.b)] = {s.a, s.b, s.node, generation_};
    size_ = live.size();
  }
  Slot& slot = slots_[slotOf(a, b)];
  if (slot.generation == generation_) return false;
  slot = {a, b, node, generation_};
  ++size_;
  return true;
}

LineTree::Node& LineTree::freshNode() {
  // The buffer only grows: a node is written field by field, never zeroed first.
  if (count_ == nodes_.size()) nodes_.resize(std::max<size_t>(256, 2 * nodes_.size()));
  return nodes_[count_++];
}

void LineTree::initNode(Node& n, uint64_t text, uint32_t number) {
  n.text = n.stem = text;
  n.key = 0;
  n.number = number;
  n.lineOffset = 0;
  n.lineLength = n.head = 0;
  n.rangeSlot = kNoRangeSlot;
  n.firstArrived = n.lastArrived = n.nextArrived = n.first = -1;
  n.children = 0;
  n.length = 0;
  n.dot = n.digitEnd = n.stemDigitEnd = n.range = n.chain = false;
  n.replay = n.anyDotted = n.anyNoDot = n.indexed = false;
}

void LineTree::clear(size_t codes) {
  count_ = 0;
  initNode(freshNode(), 0, 0);  // the root
  topByText_.clear(codes);
  rangeByFirst_.clear(0);
  childByText_.clear(codes);
}

int32_t LineTree::makeNode(uint32_t number, NodeRecord record) {
  Node& n = freshNode();
  n.text = record.text();
  n.stem = record.stem();
  n.key = record.key();
  n.number = number;
  n.lineOffset = record.lineOffset();
  n.lineLength = record.lineLength();
  n.head = record.head();
  n.rangeSlot = record.rangeSlot();
  n.firstArrived = n.lastArrived = n.nextArrived = n.first = -1;
  n.children = 0;
  n.length = record.length();
  n.dot = record.dot();
  n.digitEnd = record.digitEnd();
  n.stemDigitEnd = record.stemDigitEnd();
  n.range = n.chain = n.replay = n.anyDotted = n.anyNoDot = n.indexed = false;
  return static_cast<int32_t>(count_ - 1);
}

void LineTree::appendToRoot(int32_t node) {
  Node& root = nodes_[kRoot];
  if (root.lastArrived >= 0)
    nodes_[static_cast<size_t>(root.lastArrived)].nextArrived = node;
  else
    root.firstArrived = node;
  root.lastArrived = node;
}

// Top-level texts never have a dot: always appended.
int32_t LineTree::appendTop(int32_t node) {
  appendToRoot(node);
  topByText_.add(nodes_[static_cast<size_t>(node)].text, 0, node);
  return node;
}

int32_t LineTree::findChild(int32_t parent, uint64_t text) const {
  const Node& p = nodes_[static_cast<size_t>(parent)];
  if (p.indexed) return childByText_.find(static_cast<uint64_t>(parent), text);
  for (int32_t c = p.firstArrived; c >= 0; c = nodes_[static_cast<size_t>(c)].nextArrived)
    if (nodes_[static_cast<size_t>(c)].text == text) return c;
  return -1;
}

int32_t LineTree::addChild(int32_t parent, int32_t node, bool absent) {
  if (parent == kRoot) return appendTop(node);
  Node& p = nodes_[static_cast<size_t>(parent)];
  const Node& added = nodes_[static_cast<size_t>(node)];
  const auto arrive = [&] {
    nodes_[static_cast<size_t>(p.lastArrived)].nextArrived = node;
    p.lastArrived = node;
  };
  if (p.firstArrived < 0) {
    p.firstArrived = p.lastArrived = p.first = node;
    p.anyDotted = added.dot;
  } else if (!added.dot) {
    arrive();  // appended after the last sibling, whatever its key
    p.replay = p.replay || p.anyDotted;
    p.anyNoDot = true;
  } else {
    // A dotted code goes before the first sibling of a greater key; a sibling with its text
    // keeps it out.
    if (!absent && findChild(parent, added.text) >= 0) {
      --count_;  // the node is dropped
      return -1;
    }
    arrive();
    p.replay = p.replay || p.anyNoDot;
    p.anyDotted = true;
    const Node& first = nodes_[static_cast<size_t>(p.first)];
    if (first.key > added.key && !sameKey(first.key, added.key)) p.first = node;
  }
  if (p.indexed) {
    childByText_.add(static_cast<uint64_t>(parent), added.text, node);
  } else if (++p.children > kScannedChildren) {  // from now on found through the table
    p.indexed = true;
    for (int32_t c = p.firstArrived; c >= 0; c = nodes_[static_cast<size_t>(c)].nextArrived)
      childByText_.add(static_cast<uint64_t>(parent), nodes_[static_cast<size_t>(c)].text, c);
  }
  return node;
}

void LineTree::orderChildren(const Node& parent, std::vector<int32_t>& out) {
  out.clear();
  for (int32_t c = parent.firstArrived; c >= 0; c = nodes_[static_cast<size_t>(c)].nextArrived) out.push_back(c);
  if (out.size() < 2 || !parent.anyDotted) return;  // appended in arrival order
  auto keyOf = [&](int32_t c) { return nodes_[static_cast<size_t>(c)].key; };
  bool replay = parent.replay;
  if (!replay) {
    // Every child after the first has a dot: each went before the first sibling of a greater
    // key, which is a stable sort by key while no two keys differ by less than the tolerance.
    // The keys are sorted beside the nodes, not read from them at every comparison.
    keyed_.clear();
    for (int32_t c : out) keyed_.push_back({keyOf(c), c});
    const auto byKey = [](const KeyedChild& a, const KeyedChild& b) { return a.key < b.key; };
    if (keyed_.size() <= 16) {
      for (size_t i = 1; i < keyed_.size(); ++i)
        for (size_t j = i; j > 0 && byKey(keyed_[j], keyed_[j - 1]); --j) std::swap(keyed_[j - 1], keyed_[j]);
    } else {
      std::stable_sort(keyed_.begin(), keyed_.end(), byKey);
    }
    for (size_t i = 1; i < keyed_.size() && !replay; ++i)
      replay = keyed_[i - 1].key != keyed_[i].key && sameKey(keyed_[i - 1].key, keyed_[i].key);
    if (!replay) {
      for (size_t i = 0; i < keyed_.size(); ++i) out[i] = keyed_[i].node;
      return;
    }
    out.clear();
    for (int32_t c = parent.firstArrived; c >= 0; c = nodes_[static_cast<size_t>(c)].nextArrived) out.push_back(c);
  }
  // The insertion rules, child by child in the order they arrived.
  std::vector<int32_t> arrived = std::move(out);
  out.clear();
  for (int32_t c : arrived) {
    const Node& n = nodes_[static_cast<size_t>(c)];
    auto at = out.end();
    if (n.dot && !out.empty())
      at = std::find_if(out.begin(), out.end(), [&](int32_t s) { return keyOf(s) > n.key && !sameKey(keyOf(s), n.key); });
    out.insert(at, c);
  }
}

int32_t LineTree::findAttachNode(const Node& code) {
  // The first top-level node whose text is the code's cut at its dot, if it ends in a digit as
  // the code does; then down the first children while they are shorter than the code.
  int32_t found = code.stemDigitEnd == code.digitEnd ? topByText_.find(code.stem) : -1;
  while (found >= 0) {
    const Node& f = nodes_[static_cast<size_t>(found)];
    if (f.text == code.text || f.first < 0 || nodes_[static_cast<size_t>(f.first)].length == code.length) break;
    int32_t deeper = -1;
    const Node& first = nodes_[static_cast<size_t>(f.first)];
    if (first.stem == code.stem && first.digitEnd == code.digitEnd) {
      deeper = f.first;
    } else {
      // The first such child in sibling order; only when there are several does that order
      // have to be made.
      auto matches = [&](int32_t c) {
        const Node& n = nodes_[static_cast<size_t>(c)];
        return n.stem == code.stem && n.digitEnd == code.digitEnd;
      };
      int matched = 0;
      for (int32_t c = f.firstArrived; c >= 0 && matched < 2; c = nodes_[static_cast<size_t>(c)].nextArrived)
        if (matches(c)) {
          deeper = c;
          ++matched;
        }
      if (matched > 1) {
        orderChildren(f, children_);
        deeper = *std::find_if(children_.begin(), children_.end(), matches);
      }
    }
    if (deeper < 0) break;
    found = deeper;
  }
  return found;
}

bool LineTree::addPath(int32_t from, NodeRecord record) {
  int32_t current = from;
  const uint8_t fromLength = nodes_[static_cast<size_t>(from)].length;
  const uint32_t link = record.link();
  for (uint32_t i = 0; i < record.chainLength(); ++i) {
    const uint64_t text = file_.chainText(link + i);
    if (lengthOf(text) <= fromLength) continue;
    // A level already there ends the path, as TSearchTree's insertion stops there.
    if (findChild(current, text) >= 0) return true;
    const uint32_t number = file_.chainEntry(link + i);
    const unsigned char* prefix = file_.node(number);
    if (!prefix || !SearchFile::placeable(NodeRecord(prefix)) || NodeRecord(prefix).text() != text) return false;
    current = addChild(current, makeNode(number, NodeRecord(prefix)), true);
  }
  return true;
}

bool LineTree::add(uint32_t number) {
  const unsigned char* at = file_.node(number);
  return at && add(number, NodeRecord(at));
}

bool LineTree::add(uint32_t number, const NodeRecord record) {
  if (!SearchFile::placeable(record)) return false;
  if (record.kind() == NodeKind::Icd) {
    const uint32_t chain = record.chainLength();
    if (chain == 0 || file_.chainEntry(record.link() + chain - 1) != number) return false;
    Node self;
    self.text = record.text();
    self.stem = record.stem();
    self.length = record.length();
    self.dot = record.dot();
    self.digitEnd = record.digitEnd();
    self.stemDigitEnd = record.stemDigitEnd();
    if (const int32_t attach = findAttachNode(self); attach >= 0) {
      if (self.length > 4 && !self.dot) {
        addChild(attach, makeNode(number, record));
      } else if (nodes_[static_cast<size_t>(attach)].text != self.text) {
        return addPath(attach, record);
      }
      return true;
    }
    if (self.dot) {
      const uint32_t category = file_.chainEntry(record.link());
      if (topByText_.find(file_.chainText(record.link())) >= 0) {
        // A category node of that text is there already, and only the first is ever found:
        // the new group is the code's chain and stays so (codes ending in a letter open such
        // a group each).
        for (uint32_t i = 0; i < chain; ++i) {
          const unsigned char* level = file_.node(file_.chainEntry(record.link() + i));
          if (!level || !SearchFile::placeable(NodeRecord(level)) ||
              NodeRecord(level).text() != file_.chainText(record.link() + i))
            return false;
        }
        Node& n = freshNode();
        initNode(n, self.text, number);
        n.chain = true;
        appendToRoot(static_cast<int32_t>(count_ - 1));
        return true;
      }
      const unsigned char* top = file_.node(category);
      if (!top || !SearchFile::placeable(NodeRecord(top))) return false;
      return addPath(appendTop(makeNode(category, NodeRecord(top))), record);
    }
    if (self.length > 4) return false;
    appendTop(makeNode(number, record));
    return true;
  }

  // CPT and HCPCS: under the node of the code's enclosing heading, or its range's node.
  const uint32_t headingNumber = record.link() - 1;
  const unsigned char* heading = nullptr;
  if (record.link() > 0) {
    heading = file_.node(headingNumber);
    if (!heading || !SearchFile::placeable(NodeRecord(heading))) return false;
    if (record.type() == CT_CPT) {
      if (const int32_t attach = topByText_.find(NodeRecord(heading).text()); attach >= 0) {
        addChild(attach, makeNode(number, record));
        return true;
      }
    }
  }
  const SearchFile::Range range = file_.range(record.rangeSlot());
  if (range.line.empty()) return false;
  int32_t rangeNode = rangeByFirst_.find(range.textKey);
  if (rangeNode < 0) {
    Node& n = freshNode();
    initNode(n, range.textKey, record.rangeSlot());
    n.range = true;
    rangeNode = appendTop(static_cast<int32_t>(count_ - 1));
    rangeByFirst_.add(range.textKey, 0, rangeNode);
  }
  int32_t parent = rangeNode;
  const char first = static_cast<char>(record.text() & 0xFF);
  if (heading && first >= '0' && first <= '9') {
    const int32_t headingNode = addChild(rangeNode, makeNode(headingNumber, NodeRecord(heading)));
    if (headingNode >= 0) parent = headingNode;
  }
  addChild(parent, makeNode(number, record));
  return true;
}

void LineTree::list(std::vector<std::string_view>& lines, LineArena& arena) {
  lines.reserve(lines.size() + count_ - 1);
  pending_.clear();
  // Children go on the stack last first, so that the first is listed next.
  auto pushChildren = [&](const Node& n) {
    const size_t at = pending_.size();
    if (n.firstArrived >= 0 && n.firstArrived == n.lastArrived) {
      pending_.push_back(n.firstArrived);
    } else if (!n.anyDotted) {  // appended in arrival order
      for (int32_t c = n.firstArrived; c >= 0; c = nodes_[static_cast<size_t>(c)].nextArrived) pending_.push_back(c);
      std::reverse(pending_.begin() + static_cast<long>(at), pending_.end());
    } else {
      orderChildren(n, children_);
      pending_.insert(pending_.end(), children_.rbegin(), children_.rend());
    }
  };
  pushChildren(nodes_[kRoot]);
  std::string_view rangeText;
  uint32_t rangeNumber = UINT32_MAX;  // none listed yet
  while (!pending_.empty()) {
    const Node& n = nodes_[static_cast<size_t>(pending_.back())];
    pending_.pop_back();
    if (n.firstArrived >= 0) pushChildren(n);
    if (n.chain) {  // a code's chain of nodes, each line as the file holds it
      const NodeRecord record(file_.node(n.number));
      for (uint32_t i = 0; i < record.chainLength(); ++i)
        lines.push_back(file_.line(NodeRecord(file_.node(file_.chainEntry(record.link() + i)))));
      continue;
    }
    if (n.range) {
      const SearchFile::Range range = file_.range(static_cast<uint16_t>(n.number));
      lines.push_back(range.line);
      rangeText = range.line.substr(0, range.line.size() - 1);
      rangeNumber = range.textNumber;
      continue;
    }
    // A CPT or HCPCS line ends with the range it is listed under; the file holds it with the
    // code's own range.
    const std::string_view line = file_.lineAt(n.lineOffset, n.lineLength);
    if (n.head == 0 || file_.rangeTextNumber(n.rangeSlot) == rangeNumber)
      lines.push_back(line);
    else
      lines.push_back(arena.add(line.substr(0, n.head), rangeText));
  }
}

}  // namespace kes::search
