// Bounds-checked reads from a search data file. Every offset and count that a file holds is
// checked against the file's size here, so a damaged file yields short or empty reads.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "settings/data_file.h"

namespace kes::search {

// Little-endian field readers over a byte buffer; the caller guarantees the bytes exist.
inline int16_t readI16(const char* p) {
  uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
  return static_cast<int16_t>(v);
}
inline uint16_t readU16(const char* p) { return static_cast<uint16_t>(readI16(p)); }
inline int32_t readI32(const char* p) {
  uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(p[0])) |
               (static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8) |
               (static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24);
  return static_cast<int32_t>(v);
}
// A NUL-padded text field of `width` bytes (the text ends at the first NUL or at the width).
inline std::string_view readField(const char* p, size_t width) {
  const void* nul = std::memchr(p, 0, width);
  return {p, nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : width};
}

// One open data file (opened through the data-file opener, closed with the object). The
// file is mapped read-only once, so a read is a bounds check and a copy (no system call);
// when it cannot be mapped, reads go to the file.
class DataReader {
 public:
  // `path` is opened read-only; a missing file is reported by the opener and reads fail.
  explicit DataReader(const std::string& path);
  ~DataReader();
  DataReader(const DataReader&) = delete;
  DataReader& operator=(const DataReader&) = delete;
  bool isOpen() const { return file_ != nullptr; }
  int64_t size() const { return size_; }
  // Reads `count` bytes at `offset` into `out`; false (out empty) when the range is not
  // wholly inside the file.
  bool readAt(int64_t offset, size_t count, std::string& out);
  // Reads up to `count` bytes at `offset`: what lies inside the file (maybe nothing).
  std::string readUpTo(int64_t offset, size_t count);
  // The same as a view, valid until the next call (or, for a mapped file, the object's end).
  std::string_view viewUpTo(int64_t offset, size_t count);

 private:
  FilePtr file_;
  int64_t size_ = 0;
  const char* map_ = nullptr;
  std::string buffer_;
};


}  // namespace kes::search
