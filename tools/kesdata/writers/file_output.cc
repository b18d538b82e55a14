#include "writers/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace kesdata {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  // The compiler reads none of it again. Pages left in the cache as written are large, and a
  // program that maps the file would map each one it touches whole.
  if (written) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  written = ::close(fd) == 0 && written;
  if (!written) {
    *error = "cannot write " + temp.string();
    ::unlink(temp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    *error = "cannot rename " + temp.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace kesdata
