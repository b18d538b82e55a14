// Unpacks a verified data package (a tar archive, compressed or not) into the staging folder.
//
// A package holds plain files at its top level. The whole package is refused, and nothing of it
// lands in the staging folder, when an entry is not a regular file (links, devices, fifos), has
// an absolute name, a "..", a sub-folder or a name beginning with ".", or when an entry or the
// whole package unpacks to more bytes than the limits allow.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kes::updates {

struct ExtractLimits {
  uint64_t maxEntryBytes = uint64_t(4) << 30;
  uint64_t maxTotalBytes = uint64_t(8) << 30;
  uint64_t maxEntries = 10000;
};

struct ExtractResult {
  bool ok = false;
  std::string error;  // why the package was refused
  size_t files = 0;
};

// Unpacks `archive` into a hidden folder inside `stagingDir`, then moves each file into
// `stagingDir` (replacing a file staged earlier under the same name).
ExtractResult extractPackage(const std::filesystem::path& archive,
                             const std::filesystem::path& stagingDir, const ExtractLimits& limits);

}  // namespace kes::updates
