/*
 * Opens files in a loop that asks the message sink Abort, Retry or Ignore after each failure, and
 * reads a whole file through that opener.
 */
#include "settings/data_file.h"

#include "settings/message_sink.h"

FilePtr openDataFile(const std::string& path, const char* mode) {
  for (;;) {
    if (std::FILE* f = std::fopen(path.c_str(), mode)) return FilePtr(f);
    std::string text = "Unable to open file: " + path;
    switch (kes::messages().show(text, "Error!", kes::Buttons::AbortRetryIgnore)) {
      case kes::Answer::Retry: continue;
      case kes::Answer::Abort: kes::messages().requestQuit(-1); return nullptr;
      default: return nullptr;
    }
  }
}

std::string readDataFile(const std::string& path, bool* ok) {
  if (ok) *ok = false;
  std::string bytes;
  FilePtr f = openDataFile(path, "rb");
  if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return bytes;
  const long size = std::ftell(f.get());
  if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return bytes;
  bytes.resize(static_cast<size_t>(size));
  // A short read gives an empty result and leaves `ok` false, never a partial content.
  if (std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return {};
  if (ok) *ok = true;
  return bytes;
}
