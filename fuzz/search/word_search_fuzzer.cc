// The word-search files: word index, hit records, synonym and root-family block lists, ranges,
// and the search file made from them. Over the search file (with and without term lists) a
// search must find what the general merge finds, with the same weights, wherever the word
// index holds every hit (it does here: at most 2000 per word, each code once); a damaged
// search file must not crash.
#include <algorithm>
#include <filesystem>
#include <set>

#include "fuzz_support.h"
#include "search/search_file.h"
#include "search/search_file_maker.h"
#include "search/word_index.h"
#include "search/word_search.h"

using namespace kes::search;

namespace {

const char* const kQueries[] = {"fracture femur", "a", "0 b c", "zz", "b a", "c a b d", "a-b c"};

struct Answer {
  int result = 0;
  std::vector<std::pair<std::string, int32_t>> ranked;  // code text and weight, in order
  std::vector<std::string> lines;
};

std::vector<Answer> searchAll(DoSearchResults& engine) {
  std::vector<Answer> all;
  for (const char* q : kQueries) {
    Answer a;
    std::string text = q;
    a.result = engine.search(255, text, a.lines, 50);
    text = q;
    engine.rank(255, text, SIZE_MAX);
    for (const Hit& h : engine.results()) a.ranked.emplace_back(h.code.ToText(), h.weight);
    all.push_back(std::move(a));
  }
  return all;
}

// Whether no word names a code twice (the search file keeps one hit per code and word).
bool codesOncePerWord(const std::string& dir) {
  WordIndex index;
  index.load(readDataFile(dir + "searchresults.idx"));
  DataReader dat(dir + "searchresults.dat");
  std::vector<HitRecord> hits;
  for (size_t w = 0; w < index.size(); ++w) {
    readHits(dat, index.hitOffset(w), index.hitCount(w), hits);
    std::set<std::array<uint8_t, 6>> codes;
    for (const HitRecord& h : hits)
      if (!codes.insert(h.code.bytes()).second) return false;
  }
  return true;
}

// The same codes with the same weights; the order of equal weights may differ (the general
// merge keeps its quicksort's), so both are compared sorted.
bool sameFinds(std::vector<std::pair<std::string, int32_t>> a, std::vector<std::pair<std::string, int32_t>> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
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
  const std::string file(kSearchFileName);
  std::filesystem::remove(fuzz::scratchDir() + file);
  std::vector<Answer> general;
  {
    DoSearchResults engine(fuzz::scratchDir(), catalog);
    general = searchAll(engine);
  }
  const bool comparable = codesOncePerWord(fuzz::scratchDir());
  for (bool termLists : {true, false}) {
    const std::string bytes = searchFileFor(fuzz::scratchDir(), catalog, termLists);
    fuzz::writeFile(file, bytes);
    DoSearchResults engine(fuzz::scratchDir(), catalog);
    const std::vector<Answer> exact = searchAll(engine);
    if (comparable && !bytes.empty())
      for (size_t q = 0; q < exact.size(); ++q)
        if (!sameFinds(exact[q].ranked, general[q].ranked) ||
            (exact[q].ranked.size() <= 50 && exact[q].result != general[q].result))
          __builtin_trap();
  }
  // A search file damaged past its header by the ranges file's bytes.
  std::string bytes = searchFileFor(fuzz::scratchDir(), catalog);
  for (size_t i = 0; i < parts[8].size() && kSearchHeaderSize + i < bytes.size(); ++i)
    bytes[kSearchHeaderSize + i] = static_cast<char>(bytes[kSearchHeaderSize + i] ^ parts[8][i]);
  fuzz::writeFile(file, bytes);
  DoSearchResults engine(fuzz::scratchDir(), catalog);
  searchAll(engine);
  return 0;
}
