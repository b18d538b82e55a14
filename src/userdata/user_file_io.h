// Reading and replacing user files. A user file is replaced whole: the new content goes to a
// temporary file beside it, which is then renamed over the old one, so an interrupted save
// leaves either the old or the new file, never a cut one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/atomic_file.h"

namespace kes::userdata {

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> readFileBytes(const std::string& path);

enum class ReplaceResult {
  Ok,
  CannotCreate,  // the temporary file could not be created: nothing changed
  WriteFailed,   // writing, flushing or renaming failed: the old file is untouched
};

ReplaceResult replaceFile(const std::string& path, std::string_view bytes);

// Files that belong together (the two sticky-note files) are replaced together: every new
// content is written and flushed first, and only when all are written are they renamed into
// place; a failed save renames none. `failedPath`, when given, names the file that failed.
using FileReplacement = kes::FileReplacement;
ReplaceResult replaceFiles(const std::vector<FileReplacement>& files,
                           std::string* failedPath = nullptr);

// Like replaceFile, but when the file cannot be created asks "Unable to open file: %s" with
// Abort, Retry and Ignore, as every data file opener does: Retry tries again, Ignore gives up,
// Abort also asks the program to end (exit code -1).
ReplaceResult replaceFileAsking(const std::string& path, std::string_view bytes);
ReplaceResult replaceFilesAsking(const std::vector<FileReplacement>& files);

}  // namespace kes::userdata
