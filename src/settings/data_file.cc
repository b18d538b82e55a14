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
