// Splits one fuzz input into several files of a private temporary folder.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kes::fuzz {

// The input starts with (count - 1) little-endian uint32 lengths; the last file takes the rest.
inline std::vector<std::string> splitInput(const uint8_t* data, size_t size, size_t count) {
  std::vector<std::string> parts;
  size_t header = 4 * (count - 1);
  if (size < header) return parts;
  size_t at = header;
  for (size_t i = 0; i + 1 < count; ++i) {
    uint32_t n = 0;
    std::memcpy(&n, data + 4 * i, 4);
    size_t take = std::min<size_t>(n, size - at);
    parts.emplace_back(reinterpret_cast<const char*>(data + at), take);
    at += take;
  }
  parts.emplace_back(reinterpret_cast<const char*>(data + at), size - at);
  return parts;
}

// The inverse of splitInput, for writing seeds.
inline std::string joinFiles(const std::vector<std::string>& files) {
  std::string out;
  for (size_t i = 0; i + 1 < files.size(); ++i) {
    uint32_t n = static_cast<uint32_t>(files[i].size());
    out.append(reinterpret_cast<const char*>(&n), 4);
  }
  for (const std::string& f : files) out += f;
  return out;
}

inline std::filesystem::path scratchDir() {
  static const std::filesystem::path dir = [] {
    // Memory-backed when the system has it: every run rewrites the files.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto d = base / ("kes-fuzz-store-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline std::string writeScratch(const std::string& name, const std::string& bytes) {
  std::filesystem::path p = scratchDir() / name;
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kes::fuzz
