/*
 * A thin layer over the atomic replacement in settings/atomic_file.h: reading a whole file,
 * mapping the replacement status onto ReplaceResult, and an asking variant that repeats the
 * question while the temporary file cannot be created.
 */
#include "userdata/user_file_io.h"

#include <fstream>
#include <iterator>

#include "settings/atomic_file.h"
#include "settings/message_sink.h"

namespace kes::userdata {

std::optional<std::string> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Binary mode keeps CR LF and every other byte as stored.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end is normal here; only a stream error drops the result.
  if (in.bad()) return std::nullopt;
  return bytes;
}

namespace {

// Every status other than Ok and CannotCreate, including a value outside the enumeration, ends as
// WriteFailed.
ReplaceResult resultOf(ReplaceStatus status) {
  switch (status) {
    case ReplaceStatus::Ok:
      return ReplaceResult::Ok;
    case ReplaceStatus::CannotCreate:
      return ReplaceResult::CannotCreate;
    case ReplaceStatus::WriteFailed:
      break;
  }
  return ReplaceResult::WriteFailed;
}

}  // namespace

ReplaceResult replaceFile(const std::string& path, std::string_view bytes) {
  return resultOf(replaceFileAtomically(path, bytes));
}

ReplaceResult replaceFiles(const std::vector<FileReplacement>& files, std::string* failedPath) {
  return resultOf(replaceFilesAtomically(files, failedPath));
}

ReplaceResult replaceFileAsking(const std::string& path, std::string_view bytes) {
  return replaceFilesAsking({{path, bytes}});
}

ReplaceResult replaceFilesAsking(const std::vector<FileReplacement>& files) {
  // Only CannotCreate asks the question. Retry repeats the whole replacement, while Abort (after
  // asking the program to quit) and Ignore both return CannotCreate.
  for (;;) {
    // Cleared on each pass, so the message names the file that failed in this attempt.
    std::string failed;
    ReplaceResult result = replaceFiles(files, &failed);
    if (result != ReplaceResult::CannotCreate) return result;
    Answer answer = messages().show("Unable to open file: " + failed, "Error!",
                                    Buttons::AbortRetryIgnore, Icon::Error);
    if (answer == Answer::Retry) continue;
    if (answer == Answer::Abort) messages().requestQuit(-1);
    return result;
  }
}

}  // namespace kes::userdata
