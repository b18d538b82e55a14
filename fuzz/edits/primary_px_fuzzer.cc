// Reads the primary-procedure files cut from one input (index file, list file) and lists the
// primary procedures of every add-on code the index names.
#include "codes/packed_code.h"
#include "edits/primary_px_map.h"
#include "quiet_program_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kes::fuzz::useScratchProgramDir();
  std::vector<std::string> files = kes::fuzz::splitInput(data, size, 2);
  if (files.empty()) return 0;
  kes::fuzz::writeScratch("data/primary_px.idx", files[0]);
  kes::fuzz::writeScratch("data/primary_px.dat", files[1]);
  PrimaryPxMap map;
  for (size_t i = 0; i + 12 <= files[0].size() && i < 64 * 12; i += 12) {
    const std::string code = PackedCode::FromBytes(reinterpret_cast<const uint8_t*>(files[0].data() + i)).ToText();
    if (map.contains(code)) map.list(code);
  }
  return 0;
}
