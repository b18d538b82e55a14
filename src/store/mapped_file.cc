/*
 * Maps a file read-only through open, fstat and mmap, keeping the outcome in status_ and the errno
 * of whichever step failed in error_. Each open first releases any earlier mapping through close,
 * which the destructor also calls.
 */
#include "store/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kes::store {

MappedFile::~MappedFile() { close(); }

void MappedFile::close() {
  if (addr_ != nullptr) munmap(addr_, size_);
  addr_ = nullptr;
  size_ = 0;
  status_ = Status::Closed;
}

MappedFile::Status MappedFile::open(const std::string& path) {
  close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return status_ = Status::OpenFailed;
  }
  struct stat st {};
  int statError = fstat(fd, &st) != 0 ? errno : 0;
  // A directory or other non-regular file is refused with EISDIR or ENODEV before mmap is tried,
  // and is reported as MapFailed.
  if (statError == 0 && !S_ISREG(st.st_mode)) statError = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
  if (statError != 0) {
    error_ = statError;
    ::close(fd);
    return status_ = Status::MapFailed;
  }
  // The mapping stays valid after the descriptor is closed.
  if (st.st_size > 0) {
    // A zero-length file skips mmap entirely: addr_ stays null and size_ 0, yet the status is
    // still Mapped.
    void* addr = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (addr == MAP_FAILED) {
      error_ = errno;
      ::close(fd);
      return status_ = Status::MapFailed;
    }
    addr_ = addr;
    size_ = static_cast<size_t>(st.st_size);
  }
  ::close(fd);
  error_ = 0;
  return status_ = Status::Mapped;
}

}  // namespace kes::store
