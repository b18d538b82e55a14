// The CPT/HCPCS index: word list and indented entry text.
#include "fuzz_support.h"
#include "search/index_search.h"

using namespace kes::search;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::SilentSink sink;
  // Part 0 becomes the word list and part 1 the entry text. Inputs under 4 bytes leave both files
  // empty.
  auto parts = fuzz::splitInput(data, size, 2);
  fuzz::writeFile("cpt_index.idx", parts[0]);
  fuzz::writeFile("cpt_index.dat", parts[1]);
  CIFSearch search(fuzz::scratchDir());
  for (const char* q : {"a", "a b", "\"a\" b c d e", "fracture"}) {
    // Each query runs under type 4, once collecting lines and once with no output, resetting text
    // in between.
    std::string text = q;
    std::vector<std::string> lines;
    search.search(text, 4, false, &lines);
    text = q;
    search.search(text, 4, true, nullptr);
  }
  return 0;
}
