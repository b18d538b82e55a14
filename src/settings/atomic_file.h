// Replacing a file whole: the new bytes go to a temporary file beside it ("<name>.tmp<pid>.<n>"),
// which is flushed to disk and renamed over the old one, so an interrupted save leaves either
// the old or the new file, never a cut one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kes {

enum class ReplaceStatus {
  Ok,
  CannotCreate,  // the temporary file could not be created: nothing changed
  WriteFailed,   // writing, flushing or renaming failed: the old file is untouched
};

// Keeps the access rights of the file it replaces. Removes stale temporaries first.
ReplaceStatus replaceFileAtomically(const std::string& path, std::string_view bytes);

// Files that belong together (the two sticky-note files) are replaced together: every new
// content is written and flushed first, and only when all are written are they renamed into
// place; a failed save renames none. `failedPath`, when given, names the file that failed.
struct FileReplacement {
  std::string path;
  std::string_view bytes;
};
ReplaceStatus replaceFilesAtomically(const std::vector<FileReplacement>& files,
                                     std::string* failedPath = nullptr);

// Removes the temporaries of `path` that saves killed part-way left behind: a temporary is
// stale when the process that wrote it is gone and it is older than a few seconds (so that a
// save of another workstation sharing the folder is left alone), or when it is older than an
// hour whatever its process.
void removeStaleTemporaries(const std::string& path);

}  // namespace kes
