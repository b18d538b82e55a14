// Appending little-endian integers, for the writers of the edit files.
#pragma once

#include <cstdint>
#include <string>

#include "codes/packed_code.h"

namespace kes::edits {

inline void putI16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void putI32(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

inline void putCode(std::string& out, const PackedCode& code) {
  out.append(reinterpret_cast<const char*>(code.data()), 6);
}

}  // namespace kes::edits
