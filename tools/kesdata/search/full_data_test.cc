// The search files of a full compile, read by the engine (skipped without compiled data).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "curated_terms.h"
#include "search/code_catalog.h"
#include "search/icd_index.h"
#include "search/proc_index.h"
#include "search/word_search.h"

namespace kesdata::search {
namespace {

// KES_TEST_PROG_DIR is a preprocessor macro; the compiled data is expected in its data/ subfolder.
const std::string kData = std::string(KES_TEST_PROG_DIR) + "/data/";

// searchresults.idx stands for the whole compiled set: without it, every test here is skipped
// rather than failed.
bool haveData() { return std::filesystem::exists(kData + "searchresults.idx"); }

// Joins the lines with newlines so a test can search all of them at once and print them on
// failure.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST(FullSearchData, IcdIndexesAnswerTypicalLookups) {
  if (!haveData()) GTEST_SKIP() << "no compiled data in " << kData;
  struct Case {
    const char* file;
    const char* query;
    uint32_t codeType;
    const char* expected;
  };
  // Each case gives an index file prefix, a query, a code type number and text expected somewhere
  // in the result lines.
  const Case cases[] = {
      {"i10", "fracture femur", 16, "S72"},
      {"i10", "neoplasm lung", 16, "Primary Malignant"},
      {"i10", "acetaminophen", 16, "T39.1X1"},
      {"i9", "appendicitis", 1, "541"},
      {"i9", "appendectomy", 2, "47.09"},
  };
  for (const Case& c : cases) {
    // The last argument is true only for "i10": c.file[1] is '1' there and '9' for "i9".
    kes::search::IcdIndex index(kData + c.file + "_index.dat", kData + c.file + "_abbrev.dat", c.file[1] == '1');
    index.ensureLoaded();
    EXPECT_GT(index.topWords().size(), 2u);
    std::vector<std::string> words = index.prepareWords(c.query), out, errors;
    // Needs a positive count; the expected text is then looked for in out, and its first 2000
    // characters are shown on failure.
    EXPECT_GT(index.search(words, c.codeType, false, out, errors, false), 0) << c.query;
    EXPECT_TRUE(errors.empty()) << c.query << ": " << joined(errors);
    EXPECT_NE(joined(out).find(c.expected), std::string::npos) << c.query << "\n" << joined(out).substr(0, 2000);
  }
}

// An abbreviation is searched as its expansion, which names a main term of the books.
TEST(FullSearchData, AbbreviationsLeadToMainTerms) {
  if (!haveData()) GTEST_SKIP() << "no compiled data in " << kData;
  kes::search::IcdIndex i9(kData + "i9_index.dat", kData + "i9_abbrev.dat", false);
  kes::search::IcdIndex i10(kData + "i10_index.dat", kData + "i10_abbrev.dat", true);
  // The main term's line: level 0 after the "Click on [+]" line, text beginning with the word.
  auto namesMainTerm = [](kes::search::IcdIndex& index, const std::string& abbreviation, uint32_t codeType) {
    std::vector<std::string> words = index.prepareWords(abbreviation), out, errors;
    if (words.empty() || index.search(words, codeType, false, out, errors, false) <= 0) return false;
    return std::any_of(out.begin(), out.end(), [&](const std::string& line) {
      // The second '|' found from index 2 marks where the text starts; e.g. "0|x|myocardial" gives
      // 3, so the text begins at 4.
      const size_t text = line.find('|', 2);
      return line.starts_with("0|") && text != std::string::npos && line.compare(text + 1, words[0].size(), words[0]) == 0;
    });
  };
  for (const auto& [abbreviation, expansion] : curatedAbbreviations()) {
    // An abbreviation passes if any of the three index and code-type pairs finds a main term; ||
    // stops at the first hit.
    const bool i9Found = namesMainTerm(i9, abbreviation, CT_ICD9_VOL12) || namesMainTerm(i9, abbreviation, CT_ICD9_VOL3);
    EXPECT_TRUE(i9Found || namesMainTerm(i10, abbreviation, CT_ICD10CM)) << abbreviation << ": " << expansion;
  }
  // These three must resolve in both indexes, not just one.
  for (const char* abbreviation : {"mi", "cva", "copd"}) {
    EXPECT_TRUE(namesMainTerm(i9, abbreviation, CT_ICD9_VOL12)) << abbreviation;
    EXPECT_TRUE(namesMainTerm(i10, abbreviation, CT_ICD10CM)) << abbreviation;
  }
}

TEST(FullSearchData, ProcedureIndexesAndWordSearchFindCommonTerms) {
  if (!haveData()) GTEST_SKIP() << "no compiled data in " << kData;
  kes::search::ProcIndex hcpcs(kData + "hcpcs_index.idx", kData + "hcpcs_index.dat", "HCPCS Results");
  std::vector<std::string> out, searched;
  EXPECT_GT(hcpcs.search("wheelchair", false, out, false, searched), 0);
  EXPECT_NE(joined(out).find("K0001"), std::string::npos);

  kes::search::NoCatalog catalog;
  kes::search::DoSearchResults engine(kData, catalog);
  std::string text = "heart attack";
  std::vector<std::string> lines;
  // ASSERT ends the test here on failure, so front() below is never read on an empty list.
  ASSERT_GT(engine.search(16, text, lines, 1000), 0);
  ASSERT_FALSE(engine.results().empty());
  // Only the first three characters of the top code are compared, so any I21 code passes.
  EXPECT_EQ(engine.results().front().code.ToText().substr(0, 3), "I21");
}

}  // namespace
}  // namespace kesdata::search
