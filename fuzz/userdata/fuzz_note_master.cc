// stickynotesmaster.dat: any bytes read without fault; a written file reads back the same notes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "userdata/sticky_note_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kes::userdata;
  auto notes = decodeNoteMaster(std::string_view(reinterpret_cast<const char*>(data), size));
  std::erase_if(notes, [](const StickyNote& n) { return n.identifier == kRemovedNote; });
  if (decodeNoteMaster(encodeNoteMaster(notes)) != notes) std::abort();
  return 0;
}
