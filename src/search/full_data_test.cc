// The engines on the compiled full data of the program directory (skipped without it).
#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <memory>
#include <set>

#include "compiled_program.h"
#include "recording_sink.h"
#include "search/code_catalog.h"
#include "temp_dir.h"
#include "search/index_search.h"
#include "search/search_file.h"
#include "search/search_tree.h"
#include "search/spelling.h"
#include "search/word_search.h"

namespace kes::search {
namespace {

class FullDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!program.open({"searchresults.idx", "mdix.idx"})) GTEST_SKIP() << test::CompiledProgram::missingMessage();
  }
  test::RecordingSink sink;
  test::CompiledProgram program;
  CodeRanges ranges_ = [] {
    CodeRanges r;
    r.load(std::string(KES_TEST_PROG_DIR) + "/data/ch_ranges.idx", std::string(KES_TEST_PROG_DIR) + "/data/ch_ranges.dat");
    return r;
  }();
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

// Numbers are no search words, yet the codes whose descriptions name the typed number lead.
TEST_F(FullDataTest, TypedNumbersBringTheCodesThatNameThemFirst) {
  const struct {
    const char* query;
    const char* firstLine;
  } cases[] = {
      {"type 2 diabetes with foot ulcer", "E11^"},
      {"type 1 diabetes with foot ulcer", "E10^"},
      {"diabetes with foot ulcer 2 type", "E11^"},
  };
  for (const auto& c : cases) {
    DoSearchResults engine;
    std::string text = c.query;
    std::vector<std::string> lines;
    ASSERT_GT(engine.search(16, text, lines, 1000), 0) << c.query;
    ASSERT_GE(lines.size(), 2u) << c.query;
    EXPECT_TRUE(lines[1].starts_with(c.firstLine)) << c.query << ": " << lines[1];
  }
}

// The search file against the word-search files alone: every code the cut lists find, the
// complete lists find too, and grouping over code numbers lists exactly the lines of the
// general tree. The search file is left out of a folder of links to the others.
TEST_F(FullDataTest, TheSearchFileFindsMoreAndGroupsLikeTheGeneralTree) {
  const std::filesystem::path data = std::string(KES_TEST_PROG_DIR) + "/data";
  test::TempDir plain;
  for (const auto& entry : std::filesystem::directory_iterator(data))
    if (entry.path().filename() != kSearchFileName)
      std::filesystem::create_symlink(entry.path(), plain.path() / entry.path().filename());
  DoSearchResults exact;
  DoSearchResults general(plain.path().string() + "/", storeCatalog());

  const std::vector<std::string> words = {
      "fracture", "femur", "open", "closed", "diabetes", "type", "mellitus", "complication", "kidney", "chronic",
      "acute", "disease", "heart", "failure", "infection", "urinary", "injection", "nerve", "knee", "replacement",
      "malignant", "neoplasm", "breast", "pain", "chest", "skin", "lesion", "biopsy", "wound", "repair",
      "pneumonia", "asthma", "ulcer", "pressure", "eye", "ear", "blood", "test", "fract", "x-ray", "0", "wheelchair",
      "right", "left", "initial", "encounter", "sequela", "burn", "poisoning", "ambulance", "office", "visit"};
  std::vector<std::string> queries = words;
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t j = i + 1; j < words.size(); j += 5) queries.push_back(words[i] + " " + words[j]);
  for (size_t i = 0; i + 3 < words.size(); ++i)
    queries.push_back(words[i] + " " + words[(i * 7 + 1) % words.size()] + " " + words[(i * 11 + 2) % words.size()]);
  size_t searchesWithCodes = 0, grouped = 0;
  for (uint32_t mask : {31u, uint32_t{CT_ICD10CM}, uint32_t{CT_ICD9_VOL12 | CT_ICD9_VOL3}, uint32_t{CT_CPT | CT_HCPCS}}) {
    for (const std::string& query : queries) {
      std::string a = query, b = query;
      const auto outcome = exact.rank(mask, a, SIZE_MAX);
      ASSERT_EQ(outcome, general.rank(mask, b, SIZE_MAX)) << query;
      if (outcome != DoSearchResults::RankOutcome::Ranked) continue;
      ASSERT_TRUE(exact.rankedExactly());
      ASSERT_FALSE(general.rankedExactly());
      std::set<std::array<uint8_t, 6>> found;
      for (const Hit& h : exact.results()) found.insert(h.code.bytes());
      for (const Hit& h : general.results()) ASSERT_TRUE(found.count(h.code.bytes())) << query << ": " << h.code.ToText();

      // The lines of the best 1000 over code numbers, and by the general tree.
      std::string text = query;
      std::vector<std::string> lines;
      exact.search(mask, text, lines, 1000);
      TSearchTree tree(storeCatalog(), ranges_, nullptr);
      for (size_t k = 0; k < exact.results().size(); ++k) tree.add(exact.results()[k].code);
      std::vector<std::string> expected = {exact.results().empty() ? "ERROR" : "PROCEED"};
      if (!exact.results().empty()) tree.list(expected);
      ASSERT_EQ(lines, expected) << query << " mask " << mask;
      searchesWithCodes += !exact.results().empty();
      grouped += exact.groupedOverNumbers();
    }
  }
  // The compiled data places every code: no search needs the general tree.
  EXPECT_GT(searchesWithCodes, queries.size());
  EXPECT_EQ(grouped, searchesWithCodes);
}

// One engine searching by turns small and large queries (the buffers, tables and caches of a
// window that stays open) gives each query the lines, code types and results of an engine that
// searches it first.
TEST_F(FullDataTest, SearchesOfAnyOrderGiveWhatAFreshEngineGives) {
  const std::vector<std::pair<uint32_t, std::string>> searches = {
      {31, "fracture"}, {31, "asthma"}, {31, "fracture femur"}, {uint32_t{CT_CPT | CT_HCPCS}, "injection"},
      {31, "diabetes mellitus"}, {31, "knee arthroplasty"}, {31, "dislocation"}, {31, "catheter"},
      {31, "zzzzqq"}, {31, "type diabetes mellitus complication"}, {uint32_t{CT_ICD10CM}, "pneumonia"}};
  DoSearchResults reused;
  for (int round = 0; round < 2; ++round)
    for (const auto& [mask, query] : searches) {
      DoSearchResults fresh;
      std::string a = query, b = query;
      std::vector<std::string_view> viewed;
      std::vector<std::string> expected;
      const int result = reused.searchLines(mask, a, viewed, 1000);
      ASSERT_EQ(result, fresh.search(mask, b, expected, 1000)) << query;
      ASSERT_EQ(std::vector<std::string>(viewed.begin(), viewed.end()), expected) << query;
      ASSERT_EQ(reused.results().size(), fresh.results().size()) << query;
      for (size_t i = 0; i < fresh.results().size(); ++i) {
        ASSERT_EQ(reused.results()[i].code.bytes(), fresh.results()[i].code.bytes()) << query << " at " << i;
        ASSERT_EQ(reused.results()[i].weight, fresh.results()[i].weight) << query << " at " << i;
      }
    }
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
