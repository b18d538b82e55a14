#include "search/line_tree.h"

#include <cmath>
#include <cstring>

namespace kes::search {
namespace {

constexpr int32_t kRoot = 0;

bool sameKey(float a, float b) { return std::fabs(a - b) < 0.001f; }

uint64_t stemOf(std::string_view text) { return textKey(text.substr(0, text.find('.'))); }

bool endsInDigit(std::string_view t) { return !t.empty() && t.back() >= '0' && t.back() <= '9'; }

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

void LineTree::TextIndex::clear() {
  size_ = 0;
  if (++generation_ == 0) {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    generation_ = 1;
  }
}

size_t LineTree::TextIndex::slotOf(uint64_t key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;; i = (i + 1) & mask)
    if (slots_[i].generation != generation_ || slots_[i].key == key) return i;
}

int32_t LineTree::TextIndex::find(uint64_t key) const {
  if (slots_.empty()) return -1;
  const Slot& s = slots_[slotOf(key)];
  return s.generation == generation_ ? s.node : -1;
}

void LineTree::TextIndex::add(uint64_t key, int32_t node) {
  if ((size_ + 1) * 2 > slots_.size()) {  // at most half full
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    const uint32_t generation = generation_;
    generation_ = 1;
    for (const Slot& s : old)
      if (s.generation == generation) slots_[slotOf(s.key)] = {s.key, s.node, 1};
  }
  Slot& slot = slots_[slotOf(key)];
  if (slot.generation == generation_) return;
  slot = {key, node, generation_};
  ++size_;
}

void LineTree::clear() {
  nodes_.clear();
  nodes_.emplace_back();  // the root
  topByText_.clear();
  rangeByFirst_.clear();
}

int32_t LineTree::makeNode(uint32_t number, const SearchFile::Node& record) {
  Node n;
  n.number = number;
  n.text = textKey(record.text);
  n.stem = stemOf(record.text);
  n.key = record.key;
  n.type = record.type;
  n.length = static_cast<uint8_t>(record.text.size());
  n.dot = record.text.find('.') != std::string_view::npos;
  n.digitEnd = endsInDigit(record.text);
  nodes_.push_back(n);
  return static_cast<int32_t>(nodes_.size() - 1);
}

// Top-level texts never have a dot: always appended.
int32_t LineTree::appendTop(int32_t node) {
  Node& root = nodes_[kRoot];
  if (root.lastChild >= 0)
    nodes_[static_cast<size_t>(root.lastChild)].next = node;
  else
    root.firstChild = node;
  nodes_[kRoot].lastChild = node;
  topByText_.add(nodes_[static_cast<size_t>(node)].text, node);
  return node;
}

int32_t LineTree::addChild(int32_t parent, int32_t node) {
  if (parent == kRoot) return appendTop(node);
  Node& added = nodes_[static_cast<size_t>(node)];
  auto at = [&](int32_t i) -> Node& { return nodes_[static_cast<size_t>(i)]; };
  if (at(parent).firstChild < 0) {
    at(parent).firstChild = at(parent).lastChild = node;
    return node;
  }
  if (!added.dot) {
    at(at(parent).lastChild).next = node;
    at(parent).lastChild = node;
    return node;
  }
  // Dotted codes in key order; a code already there is not added again (codes whose keys
  // collide but whose texts differ are all kept, in the order they arrive).
  int32_t before = -1;
  bool placed = false;
  for (int32_t c = at(parent).firstChild; c >= 0; c = at(c).next) {
    const bool mayBeEqual = at(c).key == added.key || at(c).type != added.type;
    if (mayBeEqual && at(c).text == added.text) return -1;
    if (!placed && at(c).key > added.key && !sameKey(at(c).key, added.key)) placed = true;
    if (!placed) before = c;
  }
  if (before < 0) {
    added.next = at(parent).firstChild;
    at(parent).firstChild = node;
  } else {
    added.next = at(before).next;
    at(before).next = node;
  }
  if (added.next < 0) at(parent).lastChild = node;
  return node;
}

int32_t LineTree::findAttachNode(const Node& code) const {
  // The first top-level node whose text is the code's cut at its dot, if it ends in a digit as
  // the code does; then down the first children while they are shorter than the code.
  const std::string_view stemText(reinterpret_cast<const char*>(&code.stem), strnlen(reinterpret_cast<const char*>(&code.stem), 8));
  int32_t found = endsInDigit(stemText) == code.digitEnd ? topByText_.find(code.stem) : -1;
  while (found >= 0) {
    const Node& f = nodes_[static_cast<size_t>(found)];
    if (f.text == code.text || f.firstChild < 0 || nodes_[static_cast<size_t>(f.firstChild)].length == code.length)
      break;
    int32_t deeper = -1;
    for (int32_t c = f.firstChild; c >= 0 && deeper < 0; c = nodes_[static_cast<size_t>(c)].next)
      if (nodes_[static_cast<size_t>(c)].stem == code.stem && nodes_[static_cast<size_t>(c)].digitEnd == code.digitEnd)
        deeper = c;
    if (deeper < 0) break;
    found = deeper;
  }
  return found;
}

void LineTree::addPath(int32_t from, const SearchFile::Node& record) {
  int32_t current = from;
  const uint8_t fromLength = nodes_[static_cast<size_t>(from)].length;
  for (uint32_t i = 0; i < record.chainLength; ++i) {
    const uint32_t number = file_.chainEntry(record.link + i);
    const SearchFile::Node prefix = file_.node(number);
    if (prefix.text.size() <= fromLength) continue;
    const int32_t added = addChild(current, makeNode(number, prefix));
    if (added < 0) {
      nodes_.pop_back();  // not linked anywhere
      return;
    }
    current = added;
  }
}

bool LineTree::add(uint32_t number) {
  const SearchFile::Node record = file_.node(number);
  if (record.kind == NodeKind::Unplaced) return false;
  const int32_t code = makeNode(number, record);
  const Node self = nodes_[static_cast<size_t>(code)];
  if (record.kind == NodeKind::Icd) {
    if (record.chainLength == 0 || file_.chainEntry(record.link + record.chainLength - 1) != number) return false;
    nodes_.pop_back();  // the chain holds the code's own node
    if (const int32_t attach = findAttachNode(self); attach >= 0) {
      if (self.length > 4 && !self.dot) {
        addChild(attach, makeNode(number, record));
      } else if (nodes_[static_cast<size_t>(attach)].text != self.text) {
        addPath(attach, record);
      }
      return true;
    }
    const uint32_t category = file_.chainEntry(record.link);
    const SearchFile::Node top = file_.node(category);
    if (self.dot) {
      if (top.kind == NodeKind::Unplaced) return false;
      addPath(appendTop(makeNode(category, top)), record);
    } else if (self.length <= 4) {
      appendTop(makeNode(number, record));
    } else {
      return false;
    }
    return true;
  }

  // CPT and HCPCS: under the node of the code's enclosing heading, or its range's node.
  const bool cpt = self.type == CT_CPT;
  const bool headed = record.link > 0;
  SearchFile::Node heading;
  if (headed) {
    heading = file_.node(record.link - 1);
    if (heading.kind == NodeKind::Unplaced) return false;
  }
  if (cpt && headed) {
    if (const int32_t attach = topByText_.find(textKey(heading.text)); attach >= 0) {
      addChild(attach, code);
      return true;
    }
  }
  const SearchFile::Range range = file_.range(record.rangeSlot);
  if (range.line.empty()) return false;
  int32_t rangeNode = rangeByFirst_.find(range.textKey);
  if (rangeNode < 0) {
    Node n;
    n.number = record.rangeSlot;
    n.text = range.textKey;
    n.range = true;
    nodes_.push_back(n);
    rangeNode = appendTop(static_cast<int32_t>(nodes_.size() - 1));
    rangeByFirst_.add(range.textKey, rangeNode);
  }
  int32_t parent = rangeNode;
  if (headed && record.text[0] >= '0' && record.text[0] <= '9') {
    const int32_t headingNode = addChild(rangeNode, makeNode(record.link - 1, heading));
    if (headingNode < 0) {
      nodes_.pop_back();
    } else {
      parent = headingNode;
    }
  }
  addChild(parent, code);
  return true;
}

void LineTree::list(std::vector<std::string_view>& lines, LineArena& arena) const {
  lines.reserve(lines.size() + nodes_.size() - 1);
  std::vector<int32_t> pending;
  if (nodes_[kRoot].firstChild >= 0) pending.push_back(nodes_[kRoot].firstChild);
  std::string_view rangeText;
  uint32_t rangeNumber = UINT32_MAX;  // none listed yet
  while (!pending.empty()) {
    const Node& n = nodes_[static_cast<size_t>(pending.back())];
    pending.pop_back();
    if (n.next >= 0) pending.push_back(n.next);
    if (n.firstChild >= 0) pending.push_back(n.firstChild);
    if (n.range) {
      const SearchFile::Range range = file_.range(static_cast<uint16_t>(n.number));
      lines.push_back(range.line);
      rangeText = range.line.substr(0, range.line.size() - 1);
      rangeNumber = range.textNumber;
      continue;
    }
    const SearchFile::Node record = file_.node(n.number);
    // A CPT or HCPCS line ends with the range it is listed under; the file holds it with the
    // code's own range.
    if (record.headLength == 0 || file_.range(record.rangeSlot).textNumber == rangeNumber)
      lines.push_back(record.line);
    else
      lines.push_back(arena.add(record.line.substr(0, record.headLength), rangeText));
  }
}

}  // namespace kes::search
