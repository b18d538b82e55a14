/*
 * Looks up packed codes in a B-tree file read through a ByteView, without trusting the file's
 * contents. The constructor sets pageLimit_ to the smallest of the header's page count, the whole
 * pages the file holds and kBTreeMaxPages. page() refuses any number outside that limit, so
 * neither search reads past the file. Find descends interior pages by binary search on order
 * values, then compares the six key bytes in the leaf. Keys follows first links down to the
 * leftmost leaf and then walks the leaf chain.
 */
#include "store/master_btree.h"

#include <algorithm>
#include <cstring>

using namespace kes::store;

namespace {

int32_t wordAt(const uint8_t* p, int offset) {
  uint32_t v;
  // memcpy reads the 4-byte word at any offset without needing alignment.
  std::memcpy(&v, p + offset, 4);
  return static_cast<int32_t>(v);
}

uint32_t keyOrder(const uint8_t* page, int i) { return PackedCode::FromBytes(page + 6 * i).OrderValue(); }

bool isLeaf(const uint8_t* page) {
  return (static_cast<uint32_t>(wordAt(page, kBTreeLinks)) & kLeafBit) != 0;
}

// The child to follow from an interior page holding `count` keys (1..400).
int32_t childFor(const uint8_t* page, int count, uint32_t sought) {
  // Binary search over the keys. For example, with order values 10, 20, 30 and sought 20, lo ends
  // at 2 and the child is in link 2; with sought 5 it ends at 0.
  int lo = 0, hi = count;  // first key whose order value is above `sought`
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (keyOrder(page, mid) <= sought) lo = mid + 1;
    else hi = mid;
  }
  // A full page has 400 keys but only 400 link slots, so when all 400 keys are at or below the
  // sought value, the last child is read from the next word.
  return lo == kBTreeOrder ? wordAt(page, kBTreeNext) : wordAt(page, kBTreeLinks + 4 * lo);
}

}  // namespace

MasterBTree::MasterBTree(ByteView file) : file_(file) {
  int32_t used = 0;
  // When the page count is missing or not positive, pageLimit_ stays 0; page() then returns null
  // for every number and nothing is found.
  if (!file_.readI32(8, &used) || used <= 0) return;
  // Integer division drops a cut last page. For example, 12 + 3*5608 - 1 bytes gives 2 pages in
  // the file.
  int64_t inFile = (static_cast<int64_t>(file_.size) - kBTreeHeaderSize) / kBTreePageSize;
  pageLimit_ = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>({used, inFile, kBTreeMaxPages}), 0));
}

const uint8_t* MasterBTree::page(int32_t number) const {
  if (number < 0 || number >= pageLimit_) return nullptr;
  return file_.at(kBTreeHeaderSize + static_cast<int64_t>(kBTreePageSize) * number);
}

int MasterBTree::Find(const PackedCode& code, uint32_t* flags, int32_t* entryOffset) const {
  int32_t root = 0;
  if (!file_.readI32(0, &root)) return kNotFound;
  const uint8_t* p = page(root);
  uint32_t sought = code.OrderValue();
  // A sound tree is never deeper than its page count; a cycle ends here.
  for (int depth = 0; p != nullptr && !isLeaf(p); ++depth) {
    int count = wordAt(p, kBTreeCount);
    // Interior pages must hold 1 to 400 keys. A descent deeper than pageLimit_ can only come from
    // a loop, so it ends the search as well.
    if (count < 1 || count > kBTreeOrder || depth >= pageLimit_) return kNotFound;
    p = page(childFor(p, count, sought));
  }
  if (p == nullptr) return kNotFound;
  int count = wordAt(p, kBTreeCount);
  // A leaf may hold zero keys, unlike an interior page.
  if (count < 0 || count > kBTreeOrder) return kNotFound;
  // Six-byte equality as one 4-byte and one 2-byte comparison.
  uint32_t head;
  uint16_t tail;
  std::memcpy(&head, code.data(), 4);
  std::memcpy(&tail, code.data() + 4, 2);
  for (int i = 0; i < count; ++i) {
    uint32_t keyHead;
    uint16_t keyTail;
    std::memcpy(&keyHead, p + 6 * i, 4);
    std::memcpy(&keyTail, p + 6 * i + 4, 2);
    if (keyHead != head || keyTail != tail) continue;
    // Leaf links store the flags with kLeafBit set; masking returns just the flags.
    if (flags) *flags = static_cast<uint32_t>(wordAt(p, kBTreeLinks + 4 * i)) & ~kLeafBit;
    if (entryOffset) *entryOffset = wordAt(p, kBTreeValues + 4 * i);
    return kFound;
  }
  return kNotFound;
}

std::vector<PackedCode> MasterBTree::Keys() const {
  std::vector<PackedCode> keys;
  int32_t root = 0;
  if (!file_.readI32(0, &root)) return keys;
  const uint8_t* p = page(root);
  // Link 0 is followed at each level to reach the leftmost leaf; the depth bound stops a loop of
  // interior pages.
  for (int depth = 0; p != nullptr && !isLeaf(p) && depth < kBTreeMaxPages; ++depth)
    p = page(wordAt(p, kBTreeLinks));
  // Each leaf is visited at most once even when the chain loops.
  for (int32_t visited = 0; p != nullptr && isLeaf(p) && visited < pageLimit_; ++visited) {
    int count = wordAt(p, kBTreeCount);
    // A bad count stops the walk but keeps the keys already collected.
    if (count < 0 || count > kBTreeOrder) break;
    for (int i = 0; i < count; ++i) keys.push_back(PackedCode::FromBytes(p + 6 * i));
    p = page(wordAt(p, kBTreeNext));
  }
  return keys;
}
