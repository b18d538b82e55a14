// The word-search files: word index, hit records, synonym and root-family block lists, ranges,
// and the code numbers and term counts made from them. The ranking over the numbers must
// answer exactly as the general merge does; damaged numbers must not crash.
#include <filesystem>

#include "fuzz_support.h"
#include "search/term_counts.h"
#include "search/word_ids.h"
#include "search/word_search.h"

using namespace kes::search;

namespace {

const char* const kQueries[] = {"fracture femur", "a", "0 b c", "zz", "b a", "c a b d"};

std::vector<std::vector<Hit>> rankAll(DoSearchResults& engine) {
  std::vector<std::vector<Hit>> all;
  for (const char* q : kQueries) {
    std::string text = q;
    engine.rank(255, text, 50);
    all.emplace_back(engine.results().begin(), engine.results().begin() + std::min<size_t>(engine.results().size(), 50));
  }
  return all;
}

bool same(const std::vector<std::vector<Hit>>& a, const std::vector<std::vector<Hit>>& b) {
  for (size_t q = 0; q < a.size(); ++q) {
    if (a[q].size() != b[q].size()) return false;
    for (size_t k = 0; k < a[q].size(); ++k)
      if (!(a[q][k].code == b[q][k].code) || a[q][k].weight != b[q][k].weight) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::SilentSink sink;
  static fuzz::EmptyCatalog catalog;
  static const char* kFiles[] = {"searchresults.idx", "searchresults.dat", "synonyms.sdx", "synonyms.idx",
                                 "synonyms.dat",      "roots_actual.idx",  "roots_actual.dat", "roots_family.dat",
                                 "ch_ranges.idx",     "ch_ranges.dat"};
  auto parts = fuzz::splitInput(data, size, 10);
  for (size_t i = 0; i < 10; ++i) fuzz::writeFile(kFiles[i], parts[i]);
  std::filesystem::remove(fuzz::scratchDir() + "searchresults.ids");
  std::vector<std::vector<Hit>> general;
  {
    DoSearchResults engine(fuzz::scratchDir(), catalog);
    for (const char* q : kQueries) {
      std::string text = q;
      std::vector<std::string> lines;
      engine.search(255, text, lines, 50);
    }
    general = rankAll(engine);
  }
  std::string ids = wordIdsFileFor(fuzz::scratchDir());
  fuzz::writeFile("searchresults.ids", ids);
  {
    DoSearchResults engine(fuzz::scratchDir(), catalog);
    if (!same(rankAll(engine), general)) __builtin_trap();
  }
  // Numbers damaged by the ranges file's bytes.
  for (size_t i = 0; i < parts[8].size() && kWordIdsHeaderSize + i < ids.size(); ++i)
    ids[kWordIdsHeaderSize + i] = static_cast<char>(ids[kWordIdsHeaderSize + i] ^ parts[8][i]);
  fuzz::writeFile("searchresults.ids", ids);
  DoSearchResults engine(fuzz::scratchDir(), catalog);
  rankAll(engine);
  return 0;
}
