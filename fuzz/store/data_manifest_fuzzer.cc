// Reads a data folder's manifest from any bytes; what it accepts must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/data_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<kes::store::DataManifest> manifest = kes::store::parseDataManifest(text);
  if (!manifest) return 0;
  std::optional<kes::store::DataManifest> again =
      kes::store::parseDataManifest(kes::store::formatDataManifest(*manifest));
  if (!again || *again != *manifest) std::abort();
  return 0;
}
