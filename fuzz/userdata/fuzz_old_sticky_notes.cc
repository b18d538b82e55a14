// zorv.stk: any bytes read without fault; every converted note can be stored on one line.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "userdata/old_user_files.h"
#include "userdata/sticky_note_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kes::userdata;
  for (const OldStickyNote& note :
       decodeOldStickyNotes(std::string_view(reinterpret_cast<const char*>(data), size))) {
    std::string stored = toStoredText(note.text);
    if (stored.find_first_of("\r\n^") != std::string::npos) std::abort();
  }
  return 0;
}
