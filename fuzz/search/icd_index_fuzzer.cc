// The ICD alphabetic index: directory and entry-tree blocks, abbreviations, block parsing.
#include "fuzz_support.h"
#include "search/icd_index.h"
#include "search/index_search.h"

using namespace kes::search;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::SilentSink sink;
  // Part 0 becomes the abbreviation file and part 1 the index file. Part 1 is also parsed directly
  // as one index block. Inputs under 4 bytes yield two empty files.
  auto parts = fuzz::splitInput(data, size, 2);
  fuzz::writeFile("i9_index.dat", parts[1]);
  fuzz::writeFile("i9_abbrev.dat", parts[0]);
  std::vector<std::string> errors;
  IndexBlock block;
  parseIndexBlock(parts[1], true, block, &errors);
  cleanIndexText(parts[1], true, &errors);
  CIFSearch search(fuzz::scratchDir());
  for (const char* q : {"a", "fracture b", "! a b c d e"}) {
    for (uint32_t type : {1u, 2u}) {
      // text is reset before each call because search receives it as a modifiable string. Only
      // type 2 passes true as the fifth argument.
      std::string text = q;
      std::vector<std::string> lines;
      search.search(text, type, false, &lines, type == 2);
      text = q;
      search.search(text, type, true, nullptr);
    }
  }
  return 0;
}
