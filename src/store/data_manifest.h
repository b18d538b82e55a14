// The manifest of a data folder ("datafiles.manifest"): the name, size and CRC-32 of every data
// file. The data compiler writes it; each update package carries one for its own files. Start-up
// compares sizes (cheap), `kes check` and the update client compare contents.
//
// Text, one file per line: name, TAB, size in bytes (decimal), TAB, CRC-32 (8 hex digits).
// Lines beginning with "#" are comments. The versions file (dataversions.ini) is not listed: the
// update client rewrites it in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kes::store {

inline constexpr const char* kDataManifestName = "datafiles.manifest";

struct DataFileEntry {
  std::string name;
  uint64_t size = 0;
  uint32_t crc = 0;
  bool operator==(const DataFileEntry&) const = default;
};

// Sorted by name, one entry per name.
using DataManifest = std::vector<DataFileEntry>;

// Null when a line is not name, size and CRC, or a name is not a plain file name or repeats.
std::optional<DataManifest> parseDataManifest(std::string_view text);
std::string formatDataManifest(const DataManifest& manifest);

// True for the names a manifest lists: plain, not hidden, not the manifest or versions file.
bool isManifestedName(std::string_view name);

// Size and CRC of one file; null when it cannot be read.
std::optional<DataFileEntry> describeFile(const std::filesystem::path& file);

// Lists every listed-kind file of `dir`; null (with `error`) when one cannot be read.
std::optional<DataManifest> describeFolder(const std::filesystem::path& dir, std::string& error);

enum class ManifestRead { Read, Missing, Damaged };
ManifestRead readDataManifest(const std::filesystem::path& file, DataManifest& manifest);

// Replaces `file` in one step.
bool writeDataManifest(const std::filesystem::path& file, const DataManifest& manifest);

// Entries of `from` replace or join those of `into`.
void mergeDataManifest(DataManifest& into, const DataManifest& from);

// One file of `dir` that differs from its entry: "mdix.dat: 0 bytes, expected 20451234".
struct DataFileProblem {
  std::string name;
  std::string what;
};

// Sizes only: what start-up can afford.
std::vector<DataFileProblem> checkSizes(const std::filesystem::path& dir,
                                        const DataManifest& manifest);
// Sizes and contents.
std::vector<DataFileProblem> checkContents(const std::filesystem::path& dir,
                                           const DataManifest& manifest);

}  // namespace kes::store
