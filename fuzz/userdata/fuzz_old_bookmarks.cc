// zorv.bmk: any bytes read without fault; every converted bookmark can be written.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "userdata/old_user_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kes::userdata;
  OldBookmarks read = decodeOldBookmarks(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read.valid && !read.bookmarks.empty()) std::abort();
  if (decodeBookmarks(encodeBookmarks(read.bookmarks)) != read.bookmarks) std::abort();
  return 0;
}
