#include "search/data_reader.h"

#include <unistd.h>

namespace kes::search {

DataReader::DataReader(const std::string& path) : file_(openDataFile(path, "rb")) {
  if (!file_) return;
  if (std::fseek(file_.get(), 0, SEEK_END) == 0) {
    long end = std::ftell(file_.get());
    size_ = end > 0 ? end : 0;
  }
}

bool DataReader::readAt(int64_t offset, size_t count, std::string& out) {
  out.clear();
  if (!file_ || offset < 0 || offset > size_ || static_cast<int64_t>(count) > size_ - offset) return false;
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
  const size_t available = static_cast<size_t>(size_ - offset);
  if (count > available) count = available;
  if (buffer_.size() < count) buffer_.resize(count);
  ssize_t got = pread(fileno(file_.get()), buffer_.data(), count, static_cast<off_t>(offset));
  return got > 0 ? std::string_view(buffer_.data(), static_cast<size_t>(got)) : std::string_view();
}

std::string readWholeFile(const std::string& path, bool* ok) {
  DataReader reader(path);
  std::string bytes;
  bool good = reader.isOpen() && reader.readAt(0, static_cast<size_t>(reader.size()), bytes);
  if (ok) *ok = good;
  return bytes;
}

}  // namespace kes::search
