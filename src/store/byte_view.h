// A bounds-checked, read-only view of a file's bytes (little-endian integers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kes::store {

struct ByteView {
  const uint8_t* data = nullptr;
  size_t size = 0;

  // True when [offset, offset + length) lies inside the view.
  bool has(int64_t offset, int64_t length) const {
    return offset >= 0 && length >= 0 && static_cast<uint64_t>(offset) <= size &&
           static_cast<uint64_t>(length) <= size - static_cast<uint64_t>(offset);
  }
  bool readI32(int64_t offset, int32_t* out) const {
    if (!has(offset, 4)) return false;
    uint32_t v;
    std::memcpy(&v, data + offset, 4);
    *out = static_cast<int32_t>(v);
    return true;
  }
  bool readI16(int64_t offset, int16_t* out) const {
    if (!has(offset, 2)) return false;
    uint16_t v;
    std::memcpy(&v, data + offset, 2);
    *out = static_cast<int16_t>(v);
    return true;
  }
  const uint8_t* at(int64_t offset) const { return data + offset; }
};

}  // namespace kes::store
