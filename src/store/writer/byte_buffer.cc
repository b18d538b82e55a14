/*
 * Writes the bytes to path.tmp and then renames that over path, so path changes only once both
 * write and close have succeeded; on failure the temporary file is removed and error names the
 * file.
 */
#include "store/writer/byte_buffer.h"

#include <cstdio>
#include <system_error>

namespace kes::store {

bool replaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) {
    *error = "cannot create " + temp.string();
    return false;
  }
  bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The fclose result counts too, because buffered bytes can still fail to reach the file when it
  // is closed.
  written = std::fclose(f) == 0 && written;
  std::error_code ec;
  if (written) std::filesystem::rename(temp, path, ec);
  if (!written || ec) {
    std::filesystem::remove(temp, ec);
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace kes::store
