/*
 * Opens a data file, takes its size by seeking to the end, and maps it read-only when it is not
 * empty. readAt copies an exact range, either from the mapping or, when mapping failed, with a
 * seek and an fread. readUpTo and viewUpTo first clip the count to the bytes left. viewUpTo
 * returns a view into the mapping or into the reused buffer_ that pread fills.
 */
#include "search/data_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace kes::search {

DataReader::DataReader(const std::string& path) : file_(openDataFile(path, "rb")) {
  if (!file_) return;
  if (std::fseek(file_.get(), 0, SEEK_END) == 0) {
    long end = std::ftell(file_.get());
    size_ = end > 0 ? end : 0;
  }
  if (size_ == 0) return;
  void* map = mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_SHARED, fileno(file_.get()), 0);
  if (map != MAP_FAILED) map_ = static_cast<const char*>(map);
}

DataReader::~DataReader() {
  if (map_) munmap(const_cast<char*>(map_), static_cast<size_t>(size_));
}

bool DataReader::readAt(int64_t offset, size_t count, std::string& out) {
  out.clear();
  // The test uses size_ - offset, so no sum can overflow: with size 100, offset 90 and count 20,
  // the check 20 > 10 fails.
  if (!file_ || offset < 0 || offset > size_ || static_cast<int64_t>(count) > size_ - offset) return false;
  if (map_) {
    out.assign(map_ + offset, count);
    return true;
  }
  out.resize(count);
  if (count == 0) return true;
  if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(out.data(), 1, count, file_.get()) != count) {
    out.clear();
    return false;
  }
  return true;
}

std::string DataReader::readUpTo(int64_t offset, size_t count) {
  std::string out;
  if (!file_ || offset < 0 || offset >= size_) return out;
  size_t available = static_cast<size_t>(size_ - offset);
  readAt(offset, count < available ? count : available, out);
  return out;
}

std::string_view DataReader::viewUpTo(int64_t offset, size_t count) {
  if (!file_ || offset < 0 || offset >= size_) return {};
  count = std::min(count, static_cast<size_t>(size_ - offset));
  if (map_) return {map_ + offset, count};
  if (buffer_.size() < count) buffer_.resize(count);
  ssize_t got = pread(fileno(file_.get()), buffer_.data(), count, static_cast<off_t>(offset));
  // pread leaves the stream position alone; an error or a read of nothing gives an empty view.
  return got > 0 ? std::string_view(buffer_.data(), static_cast<size_t>(got)) : std::string_view();
}

}  // namespace kes::search
