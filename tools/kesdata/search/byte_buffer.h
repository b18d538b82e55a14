// Little-endian byte building for the search data files, and the atomic file write that
// every writer ends with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kesdata::search {

class ByteBuffer {
 public:
  void u8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void i16(int16_t v) { le(static_cast<uint16_t>(v), 2); }
  void u16(uint16_t v) { le(v, 2); }
  void i32(int32_t v) { le(static_cast<uint32_t>(v), 4); }
  void raw(std::string_view s) { bytes_.append(s); }
  // `s` cut to width - 1 characters, then NUL-padded to `width` bytes.
  void padded(std::string_view s, size_t width) {
    std::string_view cut = s.substr(0, width - 1);
    bytes_.append(cut);
    bytes_.append(width - cut.size(), '\0');
  }
  void patchI32(size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
  }
  size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }
  std::string& bytes() { return bytes_; }

 private:
  void le(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  std::string bytes_;
};

}  // namespace kesdata::search
