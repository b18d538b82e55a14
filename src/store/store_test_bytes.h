// Byte helpers for the store tests: little-endian fields and packed codes as strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codes/packed_code.h"

namespace kes::store::test {

// Keeps only the low two bytes, so negative values come out in two's complement: -2 gives FE FF.
inline std::string le16(int v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
// -1 gives FF FF FF FF, the same bytes Files uses for an empty slot.
inline std::string le32(int64_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
// Copies the first 6 bytes of the packed code.
inline std::string codeBytes(const PackedCode& c) { return std::string(reinterpret_cast<const char*>(c.data()), 6); }
inline std::string codeBytes(const std::vector<PackedCode>& list) {
  std::string s;
  for (const PackedCode& c : list) s += codeBytes(c);
  return s;
}
inline PackedCode code(const char* text) { return PackedCode::FromText(text); }

}  // namespace kes::store::test
