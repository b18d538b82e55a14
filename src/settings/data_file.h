// Opens data and log files; asks Abort, Retry or Ignore when a file cannot be opened.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` with the C-library `mode`. On failure shows "Unable to open file: %s" with the
// caption "Error!" and the buttons Abort, Retry, Ignore: Retry tries again, Ignore gives null,
// Abort requests the end of the program (exit code -1) and gives null.
FilePtr openDataFile(const std::string& path, const char* mode);

// The whole of a data file, opened as above; empty (and `ok` false) when it cannot be opened
// or read.
std::string readDataFile(const std::string& path, bool* ok = nullptr);
