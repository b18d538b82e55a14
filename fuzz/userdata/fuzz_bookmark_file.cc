// bookmark.dat: any bytes read without fault, and what is read is written back losslessly.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "userdata/bookmark_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kes::userdata;
  auto marks = decodeBookmarks(std::string_view(reinterpret_cast<const char*>(data), size));
  if (decodeBookmarks(encodeBookmarks(marks)) != marks) std::abort();
  return 0;
}
