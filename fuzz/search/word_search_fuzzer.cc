// The word-search files: word index, hit records, synonym and root-family block lists, ranges.
#include "fuzz_support.h"
#include "search/word_search.h"

using namespace kes::search;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::SilentSink sink;
  static fuzz::EmptyCatalog catalog;
  static const char* kFiles[] = {"searchresults.idx", "searchresults.dat", "synonyms.sdx", "synonyms.idx",
                                 "synonyms.dat",      "roots_actual.idx",  "roots_actual.dat", "roots_family.dat",
                                 "ch_ranges.idx",     "ch_ranges.dat"};
  auto parts = fuzz::splitInput(data, size, 10);
  for (size_t i = 0; i < 10; ++i) fuzz::writeFile(kFiles[i], parts[i]);
  DoSearchResults engine(fuzz::scratchDir(), catalog);
  for (const char* q : {"fracture femur", "a", "0 b c", "zz"}) {
    std::string text = q;
    std::vector<std::string> lines;
    engine.search(255, text, lines, 50);
  }
  return 0;
}
