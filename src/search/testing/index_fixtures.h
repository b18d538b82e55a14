// Byte-exact writers of small alphabetic-index files for tests.
#pragma once

#include <string>
#include <vector>

#include "search/testing/fixtures.h"

namespace kes::search::testing {

struct EntrySpec {
  std::string text;  // with its line feed
  int32_t child = 0;
};

// An index file of fixed-size blocks after the 4-byte header (the top directory's offset).
class IndexFileBuilder {
 public:
  IndexFileBuilder() { putI32(bytes_, 0); }
  // Reserves a block of `size` bytes and returns its offset.
  int32_t reserve(size_t size) {
    auto offset = static_cast<int32_t>(bytes_.size());
    bytes_.append(size, '\0');
    return offset;
  }
  void setTop(int32_t offset) { bytes_.replace(0, 4, le32(offset)); }
  // Writes a block (n, level, next, reserved, lengths, entries) at a reserved offset.
  void put(int32_t offset, int level, int32_t next, const std::vector<EntrySpec>& entries) {
    std::string b;
    b.push_back(static_cast<char>(entries.size()));
    b.push_back(static_cast<char>(level));
    putI32(b, next);
    putI16(b, 0);
    for (const auto& e : entries) putI16(b, static_cast<int>(e.text.size() + 4));
    for (const auto& e : entries) {
      b += e.text;
      putI32(b, e.child);
    }
    bytes_.replace(static_cast<size_t>(offset), b.size(), b);
  }
  std::string& bytes() { return bytes_; }

 private:
  static std::string le32(int32_t v) {
    std::string s;
    putI32(s, v);
    return s;
  }
  std::string bytes_;
};

}  // namespace kes::search::testing
