/*
 * Packs the already sorted keys into leaf pages of up to kBTreeOrder slots, links the leaves
 * through their next field, then builds interior levels over each level's first keys until a
 * single page remains. Pages are appended in build order, so the root is always the last page. The
 * file begins with the root's index, the order and the page count, followed by every page.
 */
#include "store/writer/btree_writer.h"

#include <algorithm>
#include <cstring>

#include "store/master_btree.h"
#include "store/writer/byte_buffer.h"

namespace kes::store {

namespace {

using Page = std::vector<uint8_t>;

void set32(Page& page, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) page[static_cast<size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
}

Page freshPage() {
  Page page(kBTreePageSize, 0);
  for (int i = 0; i < kBTreeOrder; ++i) {
    set32(page, kBTreeValues + 4 * i, 0xFFFFFFFFu);
    set32(page, kBTreeLinks + 4 * i, kLeafBit);
  }
  set32(page, kBTreeNext, kLeafBit);
  return page;
}

struct Child {
  int32_t page;
  PackedCode minKey;
};

}  // namespace

bool buildBTree(const std::vector<BTreeKey>& keys, std::vector<uint8_t>* file, std::string* error) {
  std::vector<Page> pages;
  std::vector<Child> level;
  for (size_t start = 0; start < keys.size();) {
    size_t end = std::min(start + kBTreeOrder, keys.size());
    while (end < keys.size() && end > start && keys[end].code.OrderValue() == keys[end - 1].code.OrderValue()) --end;
    if (end == start) {
      *error = "more than 400 codes share one order value";
      return false;
    }
    Page page = freshPage();
    for (size_t i = start; i < end; ++i) {
      int slot = static_cast<int>(i - start);
      std::memcpy(page.data() + 6 * slot, keys[i].code.data(), 6);
      set32(page, kBTreeValues + 4 * slot, static_cast<uint32_t>(keys[i].entryOffset));
      set32(page, kBTreeLinks + 4 * slot, keys[i].flags | kLeafBit);
    }
    set32(page, kBTreeCount, static_cast<uint32_t>(end - start));
    level.push_back({static_cast<int32_t>(pages.size()), keys[start].code});
    pages.push_back(std::move(page));
    start = end;
  }
  for (size_t i = 0; i < pages.size(); ++i)
    set32(pages[i], kBTreeNext, i + 1 < pages.size() ? static_cast<uint32_t>(i + 1) : 0xFFFFFFFFu);
  // With no keys there is still one empty leaf, which becomes the root at index 0.
  if (pages.empty()) pages.push_back(freshPage());

  // Interior levels: up to 400 keys and 401 children per page (the last child in `next`),
  // children spread evenly so that no page has a single child.
  while (level.size() > 1) {
    // groups is level.size() / 401 rounded up: 401 children fit on one page, while 402 need two
    // pages of 201.
    size_t groups = (level.size() + kBTreeOrder) / (kBTreeOrder + 1);
    std::vector<Child> upper;
    size_t at = 0;
    for (size_t g = 0; g < groups; ++g) {
      size_t take = level.size() / groups + (g < level.size() % groups ? 1 : 0);
      Page page = freshPage();
      for (size_t c = 0; c < take; ++c) {
        const Child& child = level[at + c];
        // Child c's first key separates it from child c - 1, so a page with take children stores
        // take - 1 keys.
        if (c > 0) std::memcpy(page.data() + 6 * (c - 1), child.minKey.data(), 6);
        set32(page, c < kBTreeOrder ? kBTreeLinks + 4 * static_cast<int>(c) : kBTreeNext,
              static_cast<uint32_t>(child.page));
      }
      set32(page, kBTreeCount, static_cast<uint32_t>(take - 1));
      upper.push_back({static_cast<int32_t>(pages.size()), level[at].minKey});
      pages.push_back(std::move(page));
      at += take;
    }
    level = std::move(upper);
  }
  if (pages.size() > static_cast<size_t>(kBTreeMaxPages)) {
    *error = "the master B-tree needs more than 4000 pages";
    return false;
  }
  ByteBuffer out;
  out.put32(static_cast<int32_t>(pages.size()) - 1);
  out.put32(kBTreeOrder);
  out.put32(static_cast<int32_t>(pages.size()));
  for (const Page& page : pages) out.putBytes(page.data(), page.size());
  *file = out.bytes();
  return true;
}

}  // namespace kes::store
