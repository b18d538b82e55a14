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

// Writes `bytes` to a new temporary file beside `path`, keeping the access rights of the file
// it will replace (the shared files of a network installation are read by other users).
ReplaceResult writeTemporary(const std::string& path, std::string_view bytes, std::string& temp) {
  temp = temporaryNameFor(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return ReplaceResult::CannotCreate;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) return ReplaceResult::Ok;
  ::unlink(temp.c_str());
  return ReplaceResult::WriteFailed;
}

}  // namespace

ReplaceResult replaceFile(const std::string& path, std::string_view bytes) {
  return replaceFiles({{path, bytes}});
}

ReplaceResult replaceFiles(const std::vector<FileReplacement>& files, std::string* failedPath) {
  std::vector<std::string> temps;
  auto discard = [&](size_t from) {
    for (size_t i = from; i < temps.size(); ++i) ::unlink(temps[i].c_str());
  };
  for (const auto& file : files) {
    std::string temp;
    ReplaceResult written = writeTemporary(file.path, file.bytes, temp);
    if (written != ReplaceResult::Ok) {
      discard(0);
      if (failedPath) *failedPath = file.path;
      return written;
    }
    temps.push_back(std::move(temp));
  }
  // Every temporary lies in its file's own folder, so the renames do not fail once the
  // writes succeeded unless the folder itself goes away.
  for (size_t i = 0; i < files.size(); ++i) {
    if (std::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
      discard(i);
      if (failedPath) *failedPath = files[i].path;
      return ReplaceResult::WriteFailed;
    }
  }
  for (const auto& file : files) syncDirectoryOf(file.path);
  return ReplaceResult::Ok;
}

ReplaceResult replaceFileAsking(const std::string& path, std::string_view bytes) {
  return replaceFilesAsking({{path, bytes}});
}

ReplaceResult replaceFilesAsking(const std::vector<FileReplacement>& files) {
  for (;;) {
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
