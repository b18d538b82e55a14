// The data-versions file and the signature file as the update server sends them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updates/signature.h"
#include "updates/versions_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& e : kes::updates::parseVersionsFile(text)) {
    if (e.section.empty() || e.key.empty() || e.key.find('=') != std::string::npos ||
        e.section.find(']') != std::string::npos) {
      __builtin_trap();
    }
  }
  static const std::string key = kes::updates::generateKeyPair().publicKey;
  static const kes::updates::ContentHash hash = kes::updates::hashBytes("package");
  if (kes::updates::verifyFile(text, hash, "path=a/b id=1", key) ==
      kes::updates::SignatureCheck::Valid) {
    __builtin_trap();  // nobody holds the secret key
  }
  return 0;
}
