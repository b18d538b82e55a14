// Shared pieces of the search fuzzers: a silent message sink, a catalog that knows no codes,
// the input cut into file images, and a scratch folder for them.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "search/code_catalog.h"
#include "settings/message_sink.h"

namespace kes::search::fuzz {

class SilentSink final : public MessageSink {
 public:
  SilentSink() { setMessageSink(this); }
  Answer show(std::string_view, std::string_view, Buttons, Icon) override { return Answer::Ignore; }
  void requestQuit(int) override {}
};

class EmptyCatalog final : public CodeCatalog {
 public:
  std::optional<std::string> descriptionRecord(const PackedCode&) const override { return "Description\tshort"; }
  bool contains(const PackedCode&) const override { return true; }
  std::optional<std::string> enclosingHeading(std::string_view) const override { return std::nullopt; }
  uint32_t cptSequence(std::string_view) const override { return 0; }
};

// Cuts the input into `n` parts: the first 2*n bytes give the part sizes (little-endian);
// the last part takes whatever remains.
inline std::vector<std::string> splitInput(const uint8_t* data, size_t size, size_t n) {
  std::vector<std::string> parts(n);
  if (size < 2 * n) return parts;
  size_t pos = 2 * n;
  for (size_t i = 0; i < n; ++i) {
    size_t want = i + 1 == n ? size - pos : static_cast<size_t>(data[2 * i] | (data[2 * i + 1] << 8));
    want = std::min(want, size - pos);
    parts[i].assign(reinterpret_cast<const char*>(data + pos), want);
    pos += want;
  }
  return parts;
}

// A per-process scratch folder ending in "/".
inline const std::string& scratchDir() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("kes-search-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d.string() + "/";
  }();
  return dir;
}

inline void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(scratchDir() + name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace kes::search::fuzz
