// Start-up's look at the data folder before the master store opens: every file its manifest
// lists must be there with its size (no file is read, so it costs a few milliseconds).
#pragma once

#include <filesystem>

namespace kes::store {

// Logs each damaged or missing file to the error log (operation "TIndex::TIndex()") and shows
// one error message naming them. True when the folder matches its manifest or has none.
bool checkDataFolderAtStart(const std::filesystem::path& dataDir);

}  // namespace kes::store
