// The staging folder's record of verified files and its hidden work files.
//
// Only files that arrived whole from a verified package are listed in ".staged.manifest"
// (the data-manifest format, store/data_manifest.h); the move at the next start takes only
// listed files that still match their entry. Downloads (".download-*") and unpacking folders
// (".unpack-*") are hidden, so nothing half-done is ever moved.
#pragma once

#include <filesystem>

#include "store/data_manifest.h"

namespace kes::updates {

inline constexpr const char* kStagedManifest = ".staged.manifest";
inline constexpr const char* kDownloadPrefix = ".download-";
inline constexpr const char* kUnpackPrefix = ".unpack-";

// Adds the files of a verified package to the record (replacing entries of the same name).
bool recordStagedFiles(const std::filesystem::path& stagingDir,
                       const kes::store::DataManifest& files);

// The record; empty when there is none or it is damaged.
kes::store::DataManifest stagedFiles(const std::filesystem::path& stagingDir);

// Removes downloads and unpacking folders that a session stopped part-way left behind.
void removeUnfinishedWork(const std::filesystem::path& stagingDir);

}  // namespace kes::updates
