// The master B-tree: packed code -> presence flags and index-entry offset.
#pragma once

#include <cstdint>
#include <vector>

#include "codes/packed_code.h"
#include "store/byte_view.h"

namespace kes::store {

// File layout: int32 root, int32 order (400), int32 pagesUsed, then pages of kBTreePageSize.
constexpr int kBTreeOrder = 400;
constexpr int kBTreeHeaderSize = 12;
constexpr int kBTreePageSize = 5608;
constexpr int kBTreeMaxPages = 4000;
constexpr uint32_t kLeafBit = 0x80000000u;
// Offsets inside a page.
constexpr int kBTreeValues = 2400;
constexpr int kBTreeLinks = 4000;
constexpr int kBTreeNext = 5600;
constexpr int kBTreeCount = 5604;

}  // namespace kes::store

class MasterBTree {
 public:
  static constexpr int kFound = 0;
  static constexpr int kNotFound = 3;

  MasterBTree() = default;
  explicit MasterBTree(kes::store::ByteView file);

  // kFound with the code's presence flags (top bit cleared) and index-entry offset, or
  // kNotFound. A damaged tree reads as not holding the code.
  int Find(const PackedCode& code, uint32_t* flags = nullptr, int32_t* entryOffset = nullptr) const;

  // True when the header counts pages that lie inside the file.
  bool HasPages() const { return pageLimit_ > 0; }

  // Every key of the leaves in key order (follows the leaf chain from the leftmost leaf).
  std::vector<PackedCode> Keys() const;

 private:
  // The page's bytes, or null when the page number lies outside the file.
  const uint8_t* page(int32_t number) const;

  kes::store::ByteView file_;
  int32_t pageLimit_ = 0;  // pages that are both counted in the header and inside the file
};
