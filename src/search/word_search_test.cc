#include "search/word_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "recording_sink.h"
#include "search/search_file.h"
#include "search/search_file_maker.h"
#include "search/testing/fixtures.h"
#include "temp_dir.h"

namespace kes::search {
namespace {

using testing::HitSpec;

// How a search may rank: by the general merge of the word index's lists, or over the
// complete lists of the search file. Where no word has more hits than the word index keeps,
// both give the same answers.
enum class Ranking { GeneralMerge, SearchFile, SearchFileWithoutTermLists };

class WordSearchTest : public ::testing::TestWithParam<Ranking> {
 protected:
  void SetUp() override {
    words = {
        {"FEMUR", {{"821.00", 5}, {"820.8", 3, 0, 0, 1}, {"733.14", 0, 0, 2}}},
        {"FRACTURE", {{"821.00", 10}, {"820.8", 2}, {"805.0", 1}}},
        {"FRACTURED", {{"805.1", 1}, {"821.00", 50}}},
        {"HERNIA", {{"550.90", 4}}},
        {"REPAIR", {{"550.90", 1}}},
        {"THIGHBONE", {{"733.14", 120}, {"821.01", 1}}},
        {"ZERO", {{"V45.0", 1}}},
    };
    synonyms = {{"FEMUR", {"FEMUR", "THIGHBONE"}}, {"HERNIA", {"RUPTURE"}}};
    roots = {{"FRACTURE", {"FRACTURE", "FRACTURED", "X"}}, {"FRACTURED", {"FRACTURE", "FRACTURED"}}};
    write();
  }
  void write() {
    auto [idx, dat] = testing::wordIndexFiles(words);
    dir.write("searchresults.idx", idx);
    dir.write("searchresults.dat", dat);
    std::filesystem::remove(dir / std::string(kSearchFileName));
    auto syn = testing::blockFiles(synonyms);
    dir.write("synonyms.sdx", syn.blockIndex);
    dir.write("synonyms.idx", syn.records);
    dir.write("synonyms.dat", syn.lists);
    auto root = testing::blockFiles(roots);
    dir.write("roots_actual.idx", root.blockIndex);
    dir.write("roots_actual.dat", root.records);
    dir.write("roots_family.dat", root.lists);
    auto [ridx, rdat] = testing::rangeFiles({});
    dir.write("ch_ranges.idx", ridx);
    dir.write("ch_ranges.dat", rdat);
    if (GetParam() != Ranking::GeneralMerge)
      dir.write(std::string(kSearchFileName),
                searchFileFor(dataDir(), catalog, GetParam() == Ranking::SearchFile));
  }
  std::string dataDir() const { return dir.path().string() + "/"; }

  // The ranked codes and weights of a search.
  std::vector<std::pair<std::string, int>> ranked(const std::string& query, uint32_t mask = 255) {
    DoSearchResults engine(dataDir(), catalog);
    std::string text = query;
    std::vector<std::string> lines;
    engine.search(mask, text, lines, 1000);
    rankedExactly = engine.rankedExactly();
    return testing::codesAndWeights(engine.results());
  }

  test::TempDir dir;
  test::RecordingSink sink;
  testing::FakeCatalog catalog;
  bool rankedExactly = false;  // how the last ranked() ranked
  std::map<std::string, std::vector<HitSpec>> words;
  std::map<std::string, std::vector<std::string>> synonyms, roots;
};

TEST_P(WordSearchTest, QueryParsing) {
  struct Case {
    const char* query;
    int result;
    const char* text;
    bool lines;
  };
  const Case cases[] = {
      {"fracture of the femur", 1, "fracture femur", true},
      {"+fracture -femur", 1, "fracture femur", true},
      {"FEMUR 2", 1, "femur", true},
      {"femur, (fracture)", 1, "femur fracture", true},
      {"fracture femur hernia repair femur", 15, "fracture femur hernia repair femur", true},  // no common code
      {"hernia repair", 1, "hernia repair", true},
      {"repair", kTooManyResults, "repair", false},
      {"Repair of", kTooManyResults, "Repair of", false},
      {"of the and 12", 0, "", false},
      // Hyphenated words the index does not know written together are searched one by one.
      {"hernia-repair", 1, "hernia repair", true},
      {"fracture-femur-2-of", 1, "fracture femur", true},
      {"nosuchword", 15, "nosuchword", true},
  };
  for (const auto& c : cases) {
    DoSearchResults engine(dataDir(), catalog);
    std::string text = c.query;
    std::vector<std::string> lines;
    EXPECT_EQ(engine.search(255, text, lines, 1000), c.result) << c.query;
    EXPECT_EQ(text, c.text) << c.query;
    EXPECT_EQ(!lines.empty(), c.lines) << c.query;
    EXPECT_FALSE(engine.searching());
  }
  EXPECT_EQ(tooManyResultsMessage("repair"),
            "The term repair yields too many results.\r\nAn additional term is required to process the search.");
}

TEST_P(WordSearchTest, WeightsIntersectionAndExpansion) {
  // Two terms: only codes both hit, with the truncated mean of their weights; 733.14 (femur
  // only) and 805.0/805.1 (fracture only) drop out. The family word FRACTURED weighs 821.00
  // higher, but the term's own hit keeps its weight.
  EXPECT_EQ(ranked("fracture femur"),
            (std::vector<std::pair<std::string, int>>{{"821.00", 807500}, {"820.8", 802900}}));
  EXPECT_EQ(rankedExactly, GetParam() != Ranking::GeneralMerge);
  // One term with synonyms: THIGHBONE's stronger hit on 733.14 does not replace the term's.
  EXPECT_EQ(ranked("femur"), (std::vector<std::pair<std::string, int>>{
                                 {"821.00", 805000}, {"820.8", 803801}, {"821.01", 401000}, {"733.14", 302000}}));
  // A prefix finds the first word beginning with it, and the root family of that word.
  EXPECT_EQ(ranked("fract"), (std::vector<std::pair<std::string, int>>{
                                 {"821.00", 810000}, {"820.8", 802000}, {"805.0", 801000}, {"805.1", 201000}}));
  // "0" is searched with its number word.
  EXPECT_EQ(ranked("0"), (std::vector<std::pair<std::string, int>>{{"V45.0", 401000}}));
  // The category mask removes codes of other types before ranking.
  EXPECT_TRUE(ranked("fracture", CT_ICD10CM).empty());
}

TEST_P(WordSearchTest, ResultLinesAndCap) {
  catalog.descriptions = {{"821", "Fracture of other parts of femur"}, {"821.0", "Shaft, closed"},
                          {"821.00", "Unspecified part"}, {"820", "Fracture of neck of femur"},
                          {"820.8", "Unspecified part, closed"}};
  write();  // the search file holds the lines
  DoSearchResults engine(dataDir(), catalog);
  std::string text = "fracture femur";
  std::vector<std::string> lines;
  EXPECT_EQ(engine.search(255, text, lines, 1), CT_ICD9_VOL12);
  const std::vector<std::string> expected = {
      "PROCEED",
      "821^Fracture of other parts of femur\n",
      "821.0^Shaft, closed~821^Fracture of other parts of femur\n",
      "821.00^Unspecified part~821.0^Shaft, closed~821^Fracture of other parts of femur\n",
  };
  EXPECT_EQ(lines, expected);

  lines.clear();
  text = "hernia femur";
  EXPECT_EQ(engine.search(255, text, lines, 1000), 15);
  EXPECT_EQ(lines, std::vector<std::string>{"ERROR"});
}

TEST_P(WordSearchTest, ReusedEngineAnswersLikeFreshOnes) {
  // One engine keeps its files, descriptions and catalog answers from search to search; every
  // answer must still be the one an engine made for that search alone gives.
  words["HIP"] = {{"821.00", 7}, {"821.00", 90}};  // listed twice: each occurrence is intersected
  write();
  catalog.descriptions = {{"821", "Fracture of other parts of femur\tFEMUR FRACTURE"}, {"821.0", "Shaft, closed"},
                          {"821.00", "Unspecified part"}, {"820", "Fracture of neck of femur"},
                          {"820.8", "Unspecified part, closed\tother form"}, {"550.90", "Inguinal hernia"}};
  write();
  struct Case {
    const char* query;
    uint32_t mask;
    int cap;
  };
  const Case cases[] = {{"fracture femur", 255, 1000}, {"femur", 255, 2},          {"hernia repair", 255, 1000},
                        {"fracture hip", 255, 1000},   {"fracture femur", 255, 1}, {"femur", CT_ICD10CM, 1000},
                        {"femur", 255, 1000}};
  DoSearchResults reused(dataDir(), catalog);
  for (const auto& c : cases) {
    DoSearchResults fresh(dataDir(), catalog);
    std::string reusedText = c.query, freshText = c.query;
    std::vector<std::string> reusedLines, freshLines;
    EXPECT_EQ(reused.search(c.mask, reusedText, reusedLines, c.cap), fresh.search(c.mask, freshText, freshLines, c.cap))
        << c.query;
    EXPECT_EQ(reusedText, freshText) << c.query;
    EXPECT_EQ(reusedLines, freshLines) << c.query;
    for (const auto& line : reusedLines) EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    std::vector<std::pair<std::string, int>> a, b;
    for (size_t i = 0; i < reused.results().size() && i < static_cast<size_t>(c.cap); ++i) {
      a.emplace_back(reused.results()[i].code.ToText(), reused.results()[i].weight);
      b.emplace_back(fresh.results()[i].code.ToText(), fresh.results()[i].weight);
    }
    EXPECT_EQ(a, b) << c.query;
  }
  // HIP's list is the shorter one, so both of its hits meet FRACTURE's 810000; the search
  // file keeps a code once per word, with its first hit.
  if (GetParam() == Ranking::GeneralMerge)
    EXPECT_EQ(ranked("fracture hip"), (std::vector<std::pair<std::string, int>>{{"821.00", 850000}, {"821.00", 808500}}));
  else
    EXPECT_EQ(ranked("fracture hip"), (std::vector<std::pair<std::string, int>>{{"821.00", 808500}}));
}

TEST_P(WordSearchTest, EveryWordOfTheQueryNarrowsAndWeighs) {
  // A fifth word is a term like the first four: it drops 820.8, which it does not hit, and
  // its weight counts in the mean.
  words["ZEBRA"] = {{"821.00", 40}};
  words["NECK"] = {{"821.00", 10}, {"820.8", 10}};
  words["OPEN"] = {{"821.00", 10}, {"820.8", 10}};
  write();
  EXPECT_EQ(ranked("fracture femur neck open"),
            (std::vector<std::pair<std::string, int>>{{"821.00", 808750}, {"820.8", 806450}}));
  EXPECT_EQ(ranked("fracture femur neck open zebra"), (std::vector<std::pair<std::string, int>>{{"821.00", 815000}}));
}

// The quicksort as a plain loop, to check the engine's faster form against.
void referenceSort(std::vector<Hit>& h, long lo, long hi) {
  if (lo >= hi) return;
  const int32_t p = h[static_cast<size_t>(lo)].weight;
  long i = lo, j = hi;
  auto w = [&](long k) { return h[static_cast<size_t>(k)].weight; };
  while (i != j) {
    while (j > i && w(j) <= p) --j;
    if (j != i) std::swap(h[static_cast<size_t>(i)], h[static_cast<size_t>(j)]);
    while (i < j && w(i) >= p) ++i;
    if (i != j) std::swap(h[static_cast<size_t>(i)], h[static_cast<size_t>(j)]);
  }
  referenceSort(h, lo, i - 1);
  referenceSort(h, i + 1, hi);
}

TEST(SortByWeight, EqualWeightsFollowTheQuicksort) {
  auto code = [](const char* t) { return PackedCode::FromText(t); };
  std::vector<Hit> hits = {{code("001.0"), 5}, {code("002.0"), 7}, {code("003.0"), 5}, {code("004.0"), 7}};
  sortByWeight(hits);
  std::vector<std::string> order;
  for (const auto& h : hits) order.push_back(h.code.ToText());
  EXPECT_EQ(order, (std::vector<std::string>{"004.0", "002.0", "003.0", "001.0"}));

  // The engine's form gives the plain loop's order; a limit leaves the first positions as
  // the full sort does.
  // Two weight patterns: a few values in pseudo-random order, and one value with sparse larger ones.
  for (int pattern = 0; pattern < 2; ++pattern) {
    std::vector<Hit> many;
    for (int i = 0; i < 3000; ++i) {
      auto c = PackedCode::FromText(std::to_string(100 + i / 10) + "." + std::to_string(i % 10));
      many.push_back({c, pattern == 0 ? (i * 7919) % 13 : (i % 97 == 5 ? 1000 + i % 3 : 7)});
    }
    std::vector<Hit> full = many, limited = many, reference = many;
    sortByWeight(full);
    sortByWeight(limited, 100);
    referenceSort(reference, 0, static_cast<long>(reference.size()) - 1);
    for (size_t i = 0; i < full.size(); ++i) ASSERT_EQ(full[i].code, reference[i].code) << pattern << " " << i;
    for (size_t i = 0; i < 100; ++i) ASSERT_EQ(limited[i].code, full[i].code) << pattern << " " << i;
  }

  std::vector<Hit> same(5000, {code("001.0"), 1});  // long runs of equal weights
  same.push_back({code("002.0"), 2});
  sortByWeight(same);
  EXPECT_EQ(same.front().weight, 2);
}

TEST_P(WordSearchTest, DamagedAndMissingFiles) {
  // Hit offsets and counts beyond the data file, and a block index claiming more entries
  // than it holds, read as much as lies inside the files.
  std::string idx = dir.read(dir / "searchresults.idx");
  idx[31] = '\x7f';       // FEMUR's offset far outside the file
  idx[32 + 26] = '\x7f';  // FRACTURE claims 127 hits: the ten records up to the file's end
  dir.write("searchresults.idx", idx);
  std::string sdx = dir.read(dir / "synonyms.sdx");
  sdx[1] = '\x7f';
  dir.write("synonyms.sdx", sdx);
  EXPECT_EQ(ranked("femur").size(), 2u);  // only the synonym's hits
  EXPECT_EQ(ranked("fracture").size(), 10u);

  dir.write("searchresults.idx", std::string(31, 'A'));
  DoSearchResults engine(dataDir(), catalog);
  ASSERT_FALSE(sink.shown.empty());
  EXPECT_EQ(sink.shown.back().text, "DoSearchResults::DoSearchResults() - Error trying to load SEARCHRESULTS_IDX");
  std::string text = "femur";
  std::vector<std::string> lines;
  EXPECT_EQ(engine.search(255, text, lines, 1000), 15);
  EXPECT_EQ(lines, std::vector<std::string>{"ERROR"});

  std::vector<Hit> out;
  EXPECT_EQ(engine.fetchHitList({"FEMUR"}, static_cast<WordType>(4), out), 0u);
  EXPECT_EQ(sink.shown.back().text, "Invalid WordType in DoSearchResults::fetchHitList()");
}

TEST_P(WordSearchTest, ASearchFileThatDoesNotBelongIsPassedOver) {
  const auto answers = [&] {
    std::vector<std::vector<std::pair<std::string, int>>> all;
    for (const char* q : {"fracture femur", "femur", "fract", "hernia repair", "femur thighbone fracture"}) {
      DoSearchResults engine(dataDir(), catalog);
      std::string text = q;
      engine.rank(255, text, 1000);
      all.push_back(testing::codesAndWeights(engine.results()));
    }
    return all;
  };
  const auto expected = answers();
  const std::string file = searchFileFor(dataDir(), catalog);
  ASSERT_FALSE(file.empty());
  // Made for other word files, cut short, or with its counts damaged.
  std::string otherFiles = file, counts = file;
  otherFiles[32] ^= 1;  // the binding
  counts[12] ^= 1;      // the word count
  for (const std::string& bad : {otherFiles, file.substr(0, file.size() - 2), counts}) {
    dir.write(std::string(kSearchFileName), bad);
    EXPECT_EQ(answers(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, WordSearchTest,
                         ::testing::Values(Ranking::GeneralMerge, Ranking::SearchFile,
                                           Ranking::SearchFileWithoutTermLists),
                         [](const auto& info) {
                           switch (info.param) {
                             case Ranking::GeneralMerge: return "GeneralMerge";
                             case Ranking::SearchFile: return "SearchFile";
                             case Ranking::SearchFileWithoutTermLists: break;
                           }
                           return "SearchFileWithoutTermLists";
                         });

}  // namespace
}  // namespace kes::search
