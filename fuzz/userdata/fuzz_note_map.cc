// stickynotesmap.dat: any bytes read without fault; a written map reads back the same entries.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "userdata/sticky_note_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kes::userdata;
  NoteMapRead read = decodeNoteMap(std::string_view(reinterpret_cast<const char*>(data), size));
  NoteCodeMap map;
  for (const auto& [code, identifiers] : read.entries) {
    // If a code repeats in the read, the later identifiers replace the earlier ones.
    map[code] = identifiers;
    splitIdentifiers(identifiers);
  }
  NoteMapRead again = decodeNoteMap(encodeNoteMap(map));
  // The encoded map must read back uncorrupted, with one entry per code in the map and the same
  // identifiers for each code.
  if (again.corrupted || again.entries.size() != map.size()) std::abort();
  for (const auto& [code, identifiers] : again.entries)
    if (map.at(code) != identifiers) std::abort();
  return 0;
}
