// Growing little-endian byte buffer for building store files, and their atomic replacement.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kes::store {

class ByteBuffer {
 public:
  // Offset of the next byte written; the store's offsets are int32.
  int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
  bool fitsOffsets() const { return bytes_.size() <= static_cast<size_t>(INT32_MAX); }

  void put8(uint8_t v) { bytes_.push_back(v); }
  void put16(int16_t v) { putLE(static_cast<uint16_t>(v), 2); }
  void put32(int32_t v) { putLE(static_cast<uint32_t>(v), 4); }
  void putBytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void putText(std::string_view s) { putBytes(s.data(), s.size()); }
  // A NUL-padded fixed-width text field (the text must fit).
  void putField(std::string_view s, size_t width) {
    putText(s);
    bytes_.insert(bytes_.end(), width - s.size(), 0);
  }
  void set32(int64_t at, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes_[static_cast<size_t>(at) + i] = static_cast<uint8_t>(u >> (8 * i));
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void putLE(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

// Writes `bytes` to a temporary file beside `path`, then renames it over `path`.
bool replaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace kes::store
