/*
 * Tests MasterBTree against trees assembled byte by byte in memory. The helpers make an empty page
 * with every value slot at -1 and every link marked as a leaf, append keys to a leaf, and put the
 * 12-byte header in front of the pages. orderedCodes gives 402 sorted codes so that page keys can
 * be laid out in ascending order. The tests cover a full root whose last child is reached through
 * the next word, a set of damaged trees that must all read as not found, and a single leaf whose
 * chain points back to itself.
 */
#include "store/master_btree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "store/record_types.h"
#include "store/store_test_bytes.h"

namespace kes::store {
namespace {

using Page = std::vector<uint8_t>;

void put32(Page& p, int at, uint32_t v) { std::memcpy(p.data() + at, &v, 4); }

// The count word stays 0 from the zero fill, so the page starts as an empty leaf.
Page freshPage() {
  Page p(kBTreePageSize, 0);
  for (int i = 0; i < kBTreeOrder; ++i) {
    put32(p, kBTreeValues + 4 * i, 0xFFFFFFFFu);
    put32(p, kBTreeLinks + 4 * i, kLeafBit);
  }
  put32(p, kBTreeNext, kLeafBit);
  return p;
}

void setKey(Page& p, int i, const PackedCode& c) { std::memcpy(p.data() + 6 * i, c.data(), 6); }

// The count word decides the position of the new key. The flags are stored with kLeafBit set, like
// real leaf links, and Find strips the bit again.
void addLeafKey(Page& p, const PackedCode& c, int32_t entry, uint32_t flags) {
  uint32_t n = 0;
  std::memcpy(&n, p.data() + kBTreeCount, 4);
  setKey(p, static_cast<int>(n), c);
  put32(p, kBTreeValues + 4 * static_cast<int>(n), static_cast<uint32_t>(entry));
  put32(p, kBTreeLinks + 4 * static_cast<int>(n), flags | kLeafBit);
  put32(p, kBTreeCount, n + 1);
}

// The order word is always kBTreeOrder. pagesUsed is passed separately so tests can make it
// disagree with the pages actually appended.
std::vector<uint8_t> file(int32_t root, int32_t pagesUsed, const std::vector<Page>& pages) {
  std::string header = test::le32(root) + test::le32(kBTreeOrder) + test::le32(pagesUsed);
  std::vector<uint8_t> bytes(header.begin(), header.end());
  for (const Page& p : pages) bytes.insert(bytes.end(), p.begin(), p.end());
  return bytes;
}

// 402 codes in ascending order value.
std::vector<PackedCode> orderedCodes() {
  std::vector<PackedCode> codes;
  // 10000 + 7*i gives 402 distinct codes, and the sort puts them in PackedCode order.
  for (int i = 0; i < 402; ++i) codes.push_back(test::code(std::to_string(10000 + 7 * i).c_str()));
  std::sort(codes.begin(), codes.end());
  return codes;
}

// A root holding 400 keys sends every key at or above its last key to the child in `next`.
TEST(MasterBTreeTest, FullInteriorPageUsesNextAsLastChild) {
  std::vector<PackedCode> c = orderedCodes();
  Page root = freshPage(), low = freshPage(), high = freshPage();
  // The root keys are c[1] to c[400], all linked to page 1. So c[0], below c[1], goes to page 1,
  // while c[400] and c[401] are at or above every key and take page 2 from the next word. c[200]
  // stops at link 200, which also leads to page 1.
  for (int i = 0; i < kBTreeOrder; ++i) {
    setKey(root, i, c[static_cast<size_t>(i) + 1]);
    put32(root, kBTreeLinks + 4 * i, 1);
  }
  put32(root, kBTreeNext, 2);
  put32(root, kBTreeCount, kBTreeOrder);
  addLeafKey(low, c[0], 100, BT_CPT_DESC);
  addLeafKey(high, c[400], 200, BT_CPT_LAY);
  addLeafKey(high, c[401], 300, BT_CPT_GUIDELINE | BT_CPT_XCODES);
  std::vector<uint8_t> bytes = file(0, 3, {root, low, high});
  MasterBTree tree(ByteView{bytes.data(), bytes.size()});

  struct Case {
    size_t index;
    int result;
    uint32_t flags;
    int32_t entry;
  };
  const Case cases[] = {
      {0, MasterBTree::kFound, BT_CPT_DESC, 100},
      {400, MasterBTree::kFound, BT_CPT_LAY, 200},
      {401, MasterBTree::kFound, BT_CPT_GUIDELINE | BT_CPT_XCODES, 300},
      {200, MasterBTree::kNotFound, 0, -7},  // descends into the low leaf, which lacks it
  };
  for (const Case& k : cases) {
    uint32_t flags = 0;
    // These start values show that a failed Find leaves both outputs untouched.
    int32_t entry = -7;
    EXPECT_EQ(tree.Find(c[k.index], &flags, &entry), k.result) << k.index;
    EXPECT_EQ(flags, k.flags) << k.index;
    EXPECT_EQ(entry, k.entry) << k.index;
  }
}

// Damage of every kind reads as "not found" and never leaves the file.
TEST(MasterBTreeTest, DamagedTreesReadAsNotFound) {
  std::vector<PackedCode> c = orderedCodes();
  auto sound = [&] {
    Page root = freshPage(), left = freshPage(), right = freshPage();
    // The sound tree is a root with key c[10] and links to pages 1 and 2. c[5] sits in the left
    // leaf and c[20] in the right, and the leaves are chained left to right, the right one ending
    // with -1.
    setKey(root, 0, c[10]);
    put32(root, kBTreeLinks, 1);
    put32(root, kBTreeLinks + 4, 2);
    put32(root, kBTreeCount, 1);
    addLeafKey(left, c[5], 0, 1);
    addLeafKey(right, c[20], 40, 2);
    put32(left, kBTreeNext, 2);
    put32(right, kBTreeNext, 0xFFFFFFFFu);
    return std::vector<Page>{root, left, right};
  };
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
  };
  const Case cases[] = {
      {"root past pagesUsed", [&] { return file(3, 3, sound()); }},
      {"negative root", [&] { return file(-1, 3, sound()); }},
      {"pagesUsed past the file", [&] {
         auto pages = sound();
         // pagesUsed says 10, but only 3 pages exist, so pageLimit_ becomes 3 and link 7 is
         // refused.
         put32(pages[0], kBTreeLinks + 4, 7);
         return file(0, 10, pages);
       }},
      {"interior page pointing at itself", [&] {
         auto pages = sound();
         // With the right link pointing at the root itself, only the depth limit of pageLimit_
         // ends the descent.
         put32(pages[0], kBTreeLinks + 4, 0);
         return file(0, 3, pages);
       }},
      {"interior count above 400", [&] {
         auto pages = sound();
         put32(pages[0], kBTreeCount, 401);
         return file(0, 3, pages);
       }},
      {"interior count 0", [&] {
         auto pages = sound();
         put32(pages[0], kBTreeCount, 0);
         return file(0, 3, pages);
       }},
      {"leaf count above 400", [&] {
         auto pages = sound();
         // Find rejects this leaf. Keys stops when it reaches it, keeping only c[5] from the left
         // leaf.
         put32(pages[2], kBTreeCount, 0x7FFFFFFF);
         return file(0, 3, pages);
       }},
      {"last page cut short", [&] {
         auto bytes = file(0, 3, sound());
         // One missing byte leaves only two whole pages in the file, so page 2, the right leaf, is
         // out of reach.
         bytes.resize(bytes.size() - 1);
         return bytes;
       }},
      {"header only", [&] { return file(0, 3, {}); }},
      {"shorter than the header", [&] { return std::vector<uint8_t>{0, 0, 0}; }},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> bytes = k.bytes();
    MasterBTree tree(ByteView{bytes.data(), bytes.size()});
    EXPECT_EQ(tree.Find(c[20]), MasterBTree::kNotFound) << k.name;
    // No damaged tree may list more keys than the sound tree holds.
    EXPECT_LE(tree.Keys().size(), 2u) << k.name;
  }
  // The undamaged tree finds c[20] and lists both keys, so each failure above comes from its
  // damage alone.
  std::vector<uint8_t> bytes = file(0, 3, sound());
  MasterBTree tree(ByteView{bytes.data(), bytes.size()});
  EXPECT_EQ(tree.Find(c[20]), MasterBTree::kFound);
  EXPECT_EQ(tree.Keys(), (std::vector<PackedCode>{c[5], c[20]}));
}

TEST(MasterBTreeTest, LeafChainLoopIsWalkedOnce) {
  std::vector<PackedCode> c = orderedCodes();
  Page leaf = freshPage();
  addLeafKey(leaf, c[1], 0, 1);
  // The leaf's next points at page 0, itself. With pageLimit_ 1, the walk stops after one visit.
  put32(leaf, kBTreeNext, 0);
  std::vector<uint8_t> bytes = file(0, 1, {leaf});
  MasterBTree tree(ByteView{bytes.data(), bytes.size()});
  EXPECT_EQ(tree.Keys().size(), 1u);
  EXPECT_EQ(tree.Find(c[1]), MasterBTree::kFound);
}

}  // namespace
}  // namespace kes::store
