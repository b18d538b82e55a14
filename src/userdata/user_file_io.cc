#include "userdata/user_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "settings/message_sink.h"

namespace kes::userdata {

std::optional<std::string> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A name beside `path` that no other save of this process uses at the same time.
std::string temporaryNameFor(const std::string& path) {
  static unsigned counter = 0;
  return path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

// Makes the rename itself survive a power cut.
void syncDirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReplaceResult replaceFile(const std::string& path, std::string_view bytes) {
  const std::string temp = temporaryNameFor(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return ReplaceResult::CannotCreate;
  // Keep the access rights of the file being replaced (the shared files of a network
  // installation are read by other users).
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return ReplaceResult::WriteFailed;
  }
  syncDirectoryOf(path);
  return ReplaceResult::Ok;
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
