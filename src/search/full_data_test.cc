// The engines on the compiled full data of the program directory (skipped without it).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "codes/code_seq.h"
#include "recording_sink.h"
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
