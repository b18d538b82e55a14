#include "userdata/user_file_io.h"

#include <fstream>
#include <iterator>

#include "settings/atomic_file.h"
#include "settings/message_sink.h"

namespace kes::userdata {

std::optional<std::string> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

ReplaceResult replaceFile(const std::string& path, std::string_view bytes) {
  switch (replaceFileAtomically(path, bytes)) {
    case ReplaceStatus::Ok:
      return ReplaceResult::Ok;
    case ReplaceStatus::CannotCreate:
      return ReplaceResult::CannotCreate;
    case ReplaceStatus::WriteFailed:
      break;
  }
  return ReplaceResult::WriteFailed;
}

ReplaceResult replaceFileAsking(const std::string& path, std::string_view bytes) {
  for (;;) {
    ReplaceResult result = replaceFile(path, bytes);
    if (result != ReplaceResult::CannotCreate) return result;
    Answer answer = messages().show("Unable to open file: " + path, "Error!",
                                    Buttons::AbortRetryIgnore);
    if (answer == Answer::Retry) continue;
    if (answer == Answer::Abort) messages().requestQuit(-1);
    return result;
  }
}

}  // namespace kes::userdata
