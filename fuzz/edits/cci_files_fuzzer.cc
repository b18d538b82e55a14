// Loads a CCI data set cut from one input (index file, data file) and reads every list and
// report of every code it names.
#include "edits/cci.h"
#include "print/print_data.h"
#include "quiet_program_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kes::fuzz::useScratchProgramDir();
  std::vector<std::string> files = kes::fuzz::splitInput(data, size, 2);
  if (files.empty()) return 0;
  kes::fuzz::writeScratch("data/cciunbun_0.idx", files[0]);
  kes::fuzz::writeScratch("data/cciunbun_0.dat", files[1]);
  CCI cci;
  cci.loadData(0);
  for (size_t i = 0; i + 16 <= files[0].size() && i < 64 * 16; i += 16) {
    const std::string code = PackedCode::FromBytes(reinterpret_cast<const uint8_t*>(files[0].data() + i)).ToText();
    cci.getComponentData(code.c_str());
    cci.getGreaterPxData(code.c_str());
    CPrintData report;
    cci.printCciReport(PackedCode::FromText(code), report);
  }
  return 0;
}
