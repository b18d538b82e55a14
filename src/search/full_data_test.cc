// The engines on the compiled full data of the program directory (skipped without it).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "codes/code_seq.h"
#include "recording_sink.h"
#include "search/code_catalog.h"
#include "temp_dir.h"
#include "search/index_search.h"
#include "search/spelling.h"
#include "search/word_search.h"
#include "settings/process_state.h"
#include "store/t_index.h"

namespace kes::search {
namespace {

class FullDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = std::string(KES_TEST_PROG_DIR) + "/";
    if (!std::filesystem::exists(dir + "data/searchresults.idx") || !std::filesystem::exists(dir + "data/mdix.idx"))
      GTEST_SKIP() << "no compiled data in " << dir << "data";
    kes::initProcessState(dir);
    seq = std::make_unique<CodeSeq>();
    g_codeSeq = seq.get();
    index = std::make_unique<TIndex>();
    g_index = index.get();
  }
  void TearDown() override {
    g_index = nullptr;
    g_codeSeq = nullptr;
  }
  test::RecordingSink sink;
  std::unique_ptr<CodeSeq> seq;
  std::unique_ptr<TIndex> index;
};

TEST_F(FullDataTest, WordSearchRanksAndGroups) {
  DoSearchResults engine;
  std::string text = "fracture of the femur";
  std::vector<std::string> lines;
  const int result = engine.search(31, text, lines, 1000);
  EXPECT_EQ(text, "fracture femur");
  ASSERT_GT(result, 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "PROCEED");
  EXPECT_NE(lines[1].find('^'), std::string::npos);
  for (size_t i = 1; i + 1 < engine.results().size() && i < 1000; ++i)
    ASSERT_GE(engine.results()[i - 1].weight, engine.results()[i].weight);
}

// The ranking over code numbers against the general merge, on the same files: the numbers'
// file is left out of a folder of links to the others.
TEST_F(FullDataTest, CodeNumbersRankLikeTheGeneralMerge) {
  const std::filesystem::path data = std::string(KES_TEST_PROG_DIR) + "/data";
  test::TempDir plain;
  for (const auto& entry : std::filesystem::directory_iterator(data))
    if (entry.path().filename() != "searchresults.ids")
      std::filesystem::create_symlink(entry.path(), plain.path() / entry.path().filename());
  NoCatalog catalog;
  DoSearchResults numbered(data.string() + "/", catalog);
  DoSearchResults general(plain.path().string() + "/", catalog);

  const std::vector<std::string> words = {
      "fracture", "femur", "open", "closed", "diabetes", "type", "mellitus", "complication", "kidney", "chronic",
      "acute", "disease", "heart", "failure", "infection", "urinary", "injection", "nerve", "knee", "replacement",
      "malignant", "neoplasm", "breast", "pain", "chest", "skin", "lesion", "biopsy", "wound", "repair",
      "pneumonia", "asthma", "ulcer", "pressure", "eye", "ear", "blood", "test", "fract", "x-ray", "0", "wheelchair"};
  std::vector<std::string> queries = words;
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t j = i + 1; j < words.size(); j += 3) queries.push_back(words[i] + " " + words[j]);
  for (size_t i = 0; i + 3 < words.size(); ++i)
    queries.push_back(words[i] + " " + words[(i * 7 + 1) % words.size()] + " " + words[(i * 11 + 2) % words.size()] +
                      " " + words[(i * 13 + 3) % words.size()]);
  size_t byNumbers = 0, compared = 0;
  for (uint32_t mask : {31u, 255u, uint32_t{CT_ICD10CM}, uint32_t{CT_ICD9_VOL12}, uint32_t{CT_CPT | CT_HCPCS}}) {
    for (const std::string& query : queries) {
      std::string a = query, b = query;
      ASSERT_EQ(numbered.rank(mask, a, 1000), general.rank(mask, b, 1000)) << query;
      byNumbers += numbered.rankedByCodeNumbers();
      ASSERT_FALSE(general.rankedByCodeNumbers());
      const auto& x = numbered.results();
      const auto& y = general.results();
      ASSERT_EQ(x.size(), y.size()) << query << " mask " << mask;
      for (size_t k = 0; k < x.size() && k < 1000; ++k) {
        ASSERT_EQ(x[k].code, y[k].code) << query << " mask " << mask << " at " << k;
        ASSERT_EQ(x[k].weight, y[k].weight) << query << " mask " << mask << " at " << k;
      }
      ++compared;
    }
  }
  EXPECT_GT(byNumbers, compared * 9 / 10);  // only terms that read very many records go the general way
}

TEST_F(FullDataTest, IndexSearchesAndSpelling) {
  CIFSearch search;
  for (uint32_t type : {CT_ICD9_VOL12, CT_ICD10CM}) {
    std::string text = "fracture femur";
    std::vector<std::string> lines;
    EXPECT_GT(search.search(text, type, false, &lines), 0) << type;
    EXPECT_EQ(lines[0], "PROCEED");
  }
  std::vector<std::string> report;
  EXPECT_TRUE(checkQuery(programSpellingFile(), "FRAKTURE FEMUR", report));
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report[0], "*FRAKTURE");
  EXPECT_EQ(report[1], "FRACTURE");
}

}  // namespace
}  // namespace kes::search
