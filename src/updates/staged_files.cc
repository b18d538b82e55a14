/*
 * Keeps the staging folder's record of verified files in the data-manifest format and clears
 * leftover work files. recordStagedFiles reads the current record through stagedFiles, merges the
 * new entries and rewrites the file, so successive packages accumulate in one record.
 */
#include "updates/staged_files.h"

#include <string>
#include <system_error>

namespace kes::updates {

namespace fs = std::filesystem;
using kes::store::DataManifest;

DataManifest stagedFiles(const fs::path& stagingDir) {
  DataManifest record;
  if (kes::store::readDataManifest(stagingDir / kStagedManifest, record) !=
      kes::store::ManifestRead::Read) {
    // Any result other than Read, such as a missing or damaged file, yields an empty record
    // instead of a partial one.
    record.clear();
  }
  return record;
}

bool recordStagedFiles(const fs::path& stagingDir, const DataManifest& files) {
  DataManifest record = stagedFiles(stagingDir);
  kes::store::mergeDataManifest(record, files);
  return kes::store::writeDataManifest(stagingDir / kStagedManifest, record);
}

void removeUnfinishedWork(const fs::path& stagingDir) {
  std::error_code ec;
  for (fs::directory_iterator it(stagingDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(kDownloadPrefix) || name.starts_with(kUnpackPrefix)) {
      // A failure removing one item is ignored, so the scan goes on to the rest.
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  }
}

}  // namespace kes::updates
