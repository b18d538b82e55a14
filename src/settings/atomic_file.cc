#include "settings/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kes {
namespace {

namespace fs = std::filesystem;

constexpr auto kDeadWriterGrace = std::chrono::seconds(10);
constexpr auto kAbandoned = std::chrono::hours(1);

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
  std::string dir = fs::path(path).parent_path().string();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The writer's process id when `name` is a temporary of `base` ("<base>.tmp<pid>.<n>"), else 0.
long writerOf(std::string_view name, std::string_view base) {
  std::string prefix = std::string(base) + ".tmp";
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot > 9 || !allDigits(name.substr(0, dot)) ||
      !allDigits(name.substr(dot + 1))) {
    return 0;
  }
  return std::stol(std::string(name.substr(0, dot)));
}

bool processIsGone(long pid) { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

void removeStaleTemporaries(const std::string& path) {
  const fs::path file(path);
  const std::string base = file.filename().string();
  fs::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    long pid = writerOf(it->path().filename().string(), base);
    if (pid <= 0) continue;
    std::error_code statError;
    if (!it->is_regular_file(statError)) continue;
    auto age = now - it->last_write_time(statError);
    if (statError) continue;
    if (age > kAbandoned || (age > kDeadWriterGrace && processIsGone(pid))) {
      fs::remove(it->path(), statError);
    }
  }
}

namespace {

// Writes `bytes` to a new temporary file beside `path`, keeping the access rights of the file
// it will replace (the shared files of a network installation are read by other users).
ReplaceStatus writeTemporary(const std::string& path, std::string_view bytes, std::string& temp) {
  temp = temporaryNameFor(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return ReplaceStatus::CannotCreate;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) return ReplaceStatus::Ok;
  ::unlink(temp.c_str());
  return ReplaceStatus::WriteFailed;
}

}  // namespace

ReplaceStatus replaceFileAtomically(const std::string& path, std::string_view bytes) {
  return replaceFilesAtomically({{path, bytes}});
}

ReplaceStatus replaceFilesAtomically(const std::vector<FileReplacement>& files,
                                     std::string* failedPath) {
  std::vector<std::string> temps;
  auto discard = [&](size_t from) {
    for (size_t i = from; i < temps.size(); ++i) ::unlink(temps[i].c_str());
  };
  for (const auto& file : files) {
    removeStaleTemporaries(file.path);
    std::string temp;
    ReplaceStatus written = writeTemporary(file.path, file.bytes, temp);
    if (written != ReplaceStatus::Ok) {
      discard(0);
      if (failedPath) *failedPath = file.path;
      return written;
    }
    temps.push_back(std::move(temp));
  }
  // Every temporary lies in its file's own folder, so the renames do not fail once the writes
  // succeeded unless the folder itself goes away.
  for (size_t i = 0; i < files.size(); ++i) {
    if (std::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
      discard(i);
      if (failedPath) *failedPath = files[i].path;
      return ReplaceStatus::WriteFailed;
    }
  }
  for (const auto& file : files) syncDirectoryOf(file.path);
  return ReplaceStatus::Ok;
}

}  // namespace kes
