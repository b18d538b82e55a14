// Unpacks a verified data package (a tar archive, compressed or not) into the staging folder.
//
// A package holds plain files at its top level. The whole package is refused, and nothing of it
// lands in the staging folder, when an entry is not a regular file (links, devices, fifos), has
// an absolute name, a "..", a sub-folder or a name beginning with ".", or when an entry or the
// whole package unpacks to more bytes than the limits allow.
//
// A package lists its files in its own data manifest (datafiles.manifest, see
// store/data_manifest.h): a file the manifest does not list, lists with another size or CRC, or
// lists but the package lacks, refuses the package too. The manifest itself is not staged; its
// entries are returned for the staging folder's record of verified files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "store/data_manifest.h"

namespace kes::updates {

struct ExtractLimits {
  uint64_t maxEntryBytes = uint64_t(4) << 30;
  uint64_t maxTotalBytes = uint64_t(8) << 30;
  uint64_t maxEntries = 10000;
};

struct ExtractResult {
  bool ok = false;
  std::string error;  // why the package was refused
  bool cancelled = false;  // `progress` asked to stop
  size_t files = 0;
  kes::store::DataManifest manifest;  // the staged files
};

// Called as the archive is read with the share read so far (0 to 1); false stops the unpacking.
using ExtractProgress = std::function<bool(double share)>;

// Unpacks `archive` into a hidden folder inside `stagingDir`, checks the files against the
// package's manifest, then moves each into `stagingDir` (replacing a file staged earlier under
// the same name). A refused or stopped package leaves nothing in `stagingDir`.
ExtractResult extractPackage(const std::filesystem::path& archive,
                             const std::filesystem::path& stagingDir, const ExtractLimits& limits,
                             const ExtractProgress& progress = {});

}  // namespace kes::updates
