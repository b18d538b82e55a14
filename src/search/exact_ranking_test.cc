// The word search over complete hit lists: what the cut lists of the word index lose, and the
// order of the best codes.
#include <gtest/gtest.h>

#include <algorithm>

#include "recording_sink.h"
#include "search/search_file.h"
#include "search/search_file_maker.h"
#include "search/testing/fixtures.h"
#include "search/word_search.h"
#include "temp_dir.h"

namespace kes::search {
namespace {

using testing::HitSpec;

// Word-search files of `words` (synonyms and families empty) and, from `complete` (by word,
// in the index's order), the search file beside them.
class ExactSearchTest : public ::testing::Test {
 protected:
  void write(const std::map<std::string, std::vector<HitSpec>>& words,
             const std::vector<std::vector<HitSpec>>& complete) {
    auto [idx, dat] = testing::wordIndexFiles(words);
    dir.write("searchresults.idx", idx);
    dir.write("searchresults.dat", dat);
    auto empty = testing::blockFiles({});
    for (const char* f : {"synonyms.sdx", "roots_actual.idx"}) dir.write(f, empty.blockIndex);
    for (const char* f : {"synonyms.idx", "synonyms.dat", "roots_actual.dat", "roots_family.dat"}) dir.write(f, "");
    auto [ridx, rdat] = testing::rangeFiles({});
    dir.write("ch_ranges.idx", ridx);
    dir.write("ch_ranges.dat", rdat);
    std::vector<std::vector<HitRecord>> hits;
    for (const auto& list : complete) {
      hits.emplace_back();
      for (const HitSpec& h : list)
        hits.back().push_back({testing::codeOf(h), static_cast<int16_t>(h.primary), static_cast<int16_t>(h.secondary),
                               static_cast<int16_t>(h.tertiary), static_cast<int16_t>(h.bonus)});
    }
    CodeRanges ranges;
    dir.write(std::string(kSearchFileName),
              makeSearchFile(hits, termsOfFolder(dataDir()), catalog, ranges, searchFileBinding(dataDir())));
  }
  std::string dataDir() const { return dir.path().string() + "/"; }
  std::vector<std::pair<std::string, int>> ranked(const std::string& query, size_t cap) {
    DoSearchResults engine(dataDir(), catalog);
    std::string text = query;
    engine.rank(255, text, cap);
    return testing::codesAndWeights(engine.results());
  }

  test::TempDir dir;
  test::RecordingSink sink;
  testing::FakeCatalog catalog;
};

TEST_F(ExactSearchTest, ACommonWordKeepsTheCodesItsCutListLoses) {
  // RIGHT hits 2001 codes; the word index keeps its best 2000, without 821.00, which FEMUR
  // also hits.
  std::vector<HitSpec> right;
  for (int i = 0; i < 2000; ++i) right.push_back({"E" + std::to_string(800 + i / 10) + "." + std::to_string(i % 10), 50});
  std::vector<HitSpec> all = right;
  all.push_back({"821.00", 1});
  write({{"FEMUR", {{"821.00", 5}}}, {"RIGHT", right}}, {{{"821.00", 5}}, all});
  EXPECT_EQ(ranked("right femur", 1000), (std::vector<std::pair<std::string, int>>{{"821.00", 803000}}));
  std::filesystem::remove(dir / std::string(kSearchFileName));
  EXPECT_TRUE(ranked("right femur", 1000).empty());
}

TEST_F(ExactSearchTest, TheBestCodesComeByWeightThenByCode) {
  // Many weights, some shared: any cap gives the first codes of the full order, which is by
  // descending weight and, among equal weights, by code.
  std::vector<HitSpec> hits;
  for (int i = 0; i < 3000; ++i)
    hits.push_back({std::to_string(100 + i / 10) + "." + std::to_string(i % 10), (i * 7919) % 97 + 1, 0, 0, (i * 31) % 3});
  write({{"PAIN", hits}}, {hits});
  const auto full = ranked("pain", 100000);
  ASSERT_EQ(full.size(), hits.size());
  for (size_t i = 1; i < full.size(); ++i) {
    ASSERT_GE(full[i - 1].second, full[i].second) << i;
    if (full[i - 1].second == full[i].second) {
      ASSERT_LT(PackedCode::FromText(full[i - 1].first).bytes(), PackedCode::FromText(full[i].first).bytes()) << i;
    }
  }
  for (size_t cap : {0u, 1u, 37u, 1000u, 2999u}) {
    const auto top = ranked("pain", cap);
    const std::vector<std::pair<std::string, int>> first(full.begin(), full.begin() + static_cast<long>(cap));
    EXPECT_EQ(top, first) << cap;
  }
}

}  // namespace
}  // namespace kes::search
