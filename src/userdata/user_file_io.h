// Reading and replacing user files. A user file is replaced whole: the new content goes to a
// temporary file beside it, which is then renamed over the old one, so an interrupted save
// leaves either the old or the new file, never a cut one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kes::userdata {

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> readFileBytes(const std::string& path);

enum class ReplaceResult {
  Ok,
  CannotCreate,  // the temporary file could not be created: nothing changed
  WriteFailed,   // writing, flushing or renaming failed: the old file is untouched
};

ReplaceResult replaceFile(const std::string& path, std::string_view bytes);

// Like replaceFile, but when the file cannot be created asks "Unable to open file: %s" with
// Abort, Retry and Ignore, as every data file opener does: Retry tries again, Ignore gives up,
// Abort also asks the program to end (exit code -1).
ReplaceResult replaceFileAsking(const std::string& path, std::string_view bytes);

}  // namespace kes::userdata
