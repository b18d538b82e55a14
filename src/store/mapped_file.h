// A file mapped read-only for the life of the object.
#pragma once

#include <string>

#include "store/byte_view.h"

namespace kes::store {

class MappedFile {
 public:
  enum class Status { Closed, Mapped, OpenFailed, MapFailed };

  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Opens and maps `path`; on failure error() holds the errno of the failed step.
  // An empty file maps to an empty view.
  Status open(const std::string& path);

  ByteView view() const { return {static_cast<const uint8_t*>(addr_), size_}; }
  bool mapped() const { return status_ == Status::Mapped; }
  int error() const { return error_; }

 private:
  void close();

  Status status_ = Status::Closed;
  int error_ = 0;
  void* addr_ = nullptr;
  size_t size_ = 0;
};

}  // namespace kes::store
