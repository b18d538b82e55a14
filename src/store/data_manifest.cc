/*
 * Reads, writes, builds and checks a data folder's manifest: one tab-separated line per file with
 * its name, decimal size and eight-digit hexadecimal CRC-32. parseDataManifest and describeFolder
 * return entries sorted by name, and mergeDataManifest's binary search relies on that order.
 * describeFile computes an entry by reading the whole file. checkSizes only compares sizes, while
 * checkContents also recomputes each CRC.
 */
#include "store/data_manifest.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "settings/atomic_file.h"

namespace kes::store {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVersionsFile = "dataversions.ini";
// A manifest file larger than 1 MiB yields no text, so readDataManifest reports it as damaged.
constexpr size_t kMaxManifestBytes = size_t(1) << 20;

bool byName(const DataFileEntry& a, const DataFileEntry& b) { return a.name < b.name; }

template <typename T>
bool parseNumber(std::string_view text, T& value, int base) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be consumed, so trailing text such as "12x" fails, as does a value too
  // large for T.
  return ec == std::errc() && end == text.data() + text.size();
}

std::string hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

std::optional<std::string> readSmallFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  char block[8192];
  // The loop also takes the short final block, which sets failbit, because gcount is still
  // positive.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    text.append(block, size_t(in.gcount()));
    if (text.size() > kMaxManifestBytes) return std::nullopt;
  }
  // Anything but reaching end of file, including a file that cannot be opened, gives no text.
  if (!in.eof()) return std::nullopt;
  return text;
}

std::vector<DataFileProblem> check(const fs::path& dir, const DataManifest& manifest,
                                   bool contents) {
  std::vector<DataFileProblem> problems;
  for (const DataFileEntry& e : manifest) {
    std::error_code ec;
    const fs::path file = dir / e.name;
    if (!fs::is_regular_file(file, ec)) {
      problems.push_back({e.name, "missing"});
      continue;
    }
    uintmax_t size = fs::file_size(file, ec);
    if (ec) {
      problems.push_back({e.name, "cannot be read"});
    } else if (size != e.size) {
      problems.push_back(
          {e.name, std::to_string(size) + " bytes, expected " + std::to_string(e.size)});
    } else if (contents) {
      std::optional<DataFileEntry> actual = describeFile(file);
      if (!actual) {
        problems.push_back({e.name, "cannot be read"});
      } else if (actual->size != e.size || actual->crc != e.crc) {
        problems.push_back({e.name, "content differs (damaged)"});
      }
    }
  }
  return problems;
}

}  // namespace

bool isManifestedName(std::string_view name) {
  // Names starting with '.', names containing separators, tabs or line breaks, and the manifest
  // and version files themselves are never listed.
  return !name.empty() && name.front() != '.' && name.find_first_of("/\\\t\r\n") == name.npos &&
         name != kDataManifestName && name != kVersionsFile;
}

std::optional<DataManifest> parseDataManifest(std::string_view text) {
  DataManifest manifest;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    // The last line may lack a newline, and a trailing '\r' is dropped so CRLF files parse too.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == line.npos ? line.npos : line.find('\t', tab1 + 1);
    // A data line needs at least two tabs; any malformed line rejects the whole manifest.
    if (tab2 == line.npos) return std::nullopt;
    DataFileEntry entry{std::string(line.substr(0, tab1))};
    // The CRC field must be exactly eight characters, as in "name\t1024\t00ab12cd".
    if (!isManifestedName(entry.name) ||
        !parseNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), entry.size, 10) ||
        line.size() - tab2 - 1 != 8 || !parseNumber(line.substr(tab2 + 1), entry.crc, 16)) {
      return std::nullopt;
    }
    manifest.push_back(std::move(entry));
  }
  // Sorting puts duplicates next to each other; a repeated name rejects the manifest.
  std::sort(manifest.begin(), manifest.end(), byName);
  auto repeated = std::adjacent_find(manifest.begin(), manifest.end(),
                                     [](const auto& a, const auto& b) { return a.name == b.name; });
  if (repeated != manifest.end()) return std::nullopt;
  return manifest;
}

std::string formatDataManifest(const DataManifest& manifest) {
  std::string text = "# name\tsize\tcrc32\n";
  for (const DataFileEntry& e : manifest)
    text += e.name + "\t" + std::to_string(e.size) + "\t" + hex8(e.crc) + "\n";
  return text;
}

std::optional<DataFileEntry> describeFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DataFileEntry entry{file.filename().string()};
  // crc32_z with a null buffer yields the initial CRC value.
  uLong crc = crc32_z(0L, Z_NULL, 0);
  std::vector<unsigned char> block(size_t(1) << 20);
  for (;;) {
    ssize_t n = ::read(fd, block.data(), block.size());
    // A read interrupted by a signal is retried; zero means end of file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      if (n < 0) return std::nullopt;
      break;
    }
    crc = crc32_z(crc, block.data(), size_t(n));
    entry.size += uint64_t(n);
  }
  entry.crc = uint32_t(crc);
  return entry;
}

std::optional<DataManifest> describeFolder(const fs::path& dir, std::string& error) {
  DataManifest manifest;
  std::error_code ec;
  // Names that are not manifested and entries that are not regular files are skipped, and one
  // unreadable file fails the whole folder.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!isManifestedName(name) || !it->is_regular_file(ec)) continue;
    std::optional<DataFileEntry> entry = describeFile(it->path());
    if (!entry) {
      error = "cannot read " + it->path().string();
      return std::nullopt;
    }
    manifest.push_back(std::move(*entry));
  }
  if (ec) {
    error = "cannot list " + dir.string() + ": " + ec.message();
    return std::nullopt;
  }
  std::sort(manifest.begin(), manifest.end(), byName);
  return manifest;
}

ManifestRead readDataManifest(const fs::path& file, DataManifest& manifest) {
  std::error_code ec;
  // symlink_status makes a dangling link count as present, so it is then reported as damaged
  // rather than missing.
  if (!fs::exists(fs::symlink_status(file, ec))) return ManifestRead::Missing;
  std::optional<std::string> text = readSmallFile(file);
  std::optional<DataManifest> parsed = text ? parseDataManifest(*text) : std::nullopt;
  if (!parsed) return ManifestRead::Damaged;
  manifest = std::move(*parsed);
  return ManifestRead::Read;
}

bool writeDataManifest(const fs::path& file, const DataManifest& manifest) {
  return replaceFileAtomically(file.string(), formatDataManifest(manifest)) == ReplaceStatus::Ok;
}

void mergeDataManifest(DataManifest& into, const DataManifest& from) {
  for (const DataFileEntry& e : from) {
    // into must already be sorted by name. An entry with the same name is replaced, and any other
    // is inserted where it keeps the order.
    auto at = std::lower_bound(into.begin(), into.end(), e, byName);
    if (at != into.end() && at->name == e.name) {
      *at = e;
    } else {
      into.insert(at, e);
    }
  }
}

std::vector<DataFileProblem> checkSizes(const fs::path& dir, const DataManifest& manifest) {
  return check(dir, manifest, false);
}

std::vector<DataFileProblem> checkContents(const fs::path& dir, const DataManifest& manifest) {
  return check(dir, manifest, true);
}

}  // namespace kes::store
