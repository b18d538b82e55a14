// The manifest as the update server sends it; the first line is taken as the installed
// product version.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updates/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t end = text.find('\n');
  std::string_view version = text.substr(0, end == std::string_view::npos ? 0 : end);
  kes::updates::Manifest m = kes::updates::parseManifest(text, version, 16);
  if (m.items.size() > kes::updates::kMaxOfferedItems || m.totalWeight < 0) __builtin_trap();
  for (const auto& item : m.items) {
    if (item.size < 0 || item.size > kes::updates::kMaxItemSize || item.edition > 16)
      __builtin_trap();
  }
  return 0;
}
