/*
 * Tests query-list parsing with its error reports, prefix matching of code families, and the
 * mapping of mode names to code-type masks.
 */
#include "search_eval.h"

#include <gtest/gtest.h>

namespace searcheval {
namespace {

TEST(SearchEvalQueries, ReadsLinesAndReportsBadOnes) {
  std::vector<std::string> errors;
  // Line numbers count comment and blank lines too, so the three bad lines are reported as 4, 5
  // and 6. The CRLF line and the last line, which has no newline, still parse.
  std::vector<EvalQuery> q = parseQueries(
      "# comment\n"
      "icd10\theart attack\tI21\r\n"
      "\n"
      "icd9\tonly two\n"
      "dental\tfilling\tD2140\n"
      "hcpcs\t\tE0100\n"
      "cpt\toffice visit\t99213\n"
      "icd10\tmilkman syndrome\tM83\teponym",
      errors);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].mode, "icd10");
  EXPECT_EQ(q[0].query, "heart attack");
  EXPECT_EQ(q[0].expected, "I21");
  EXPECT_EQ(q[1].expected, "99213");
  EXPECT_TRUE(q[1].tag.empty());
  EXPECT_EQ(q[2].expected, "M83");  // a subset after the expected code
  EXPECT_EQ(q[2].tag, "eponym");
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "line 4: not three tab-separated fields");
  EXPECT_EQ(errors[1], "line 5: unknown mode \"dental\"");
  EXPECT_EQ(errors[2], "line 6: empty query or expected code");
}

TEST(SearchEvalQueries, FamilyIsAPrefixIgnoringDotsAndCase) {
  struct Case {
    const char* code;
    const char* expected;
    bool in;
  };
  // "410.1" fails against "410.01" because without dots "4101" is not a prefix of "41001".
  const Case cases[] = {
      {"S52.501A", "S52.5", true}, {"S52.501A", "s525", true}, {"410.01", "410", true},
      {"410.01", "410.1", false},  {"I21.9", "I21.9", true},   {"99213", "9921", true},
      {"E11.9", "E11.65", false},  {"J45", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(inFamily(c.code, c.expected), c.in) << c.code << " / " << c.expected;
}

TEST(SearchEvalQueries, ModesMapToCodeTypes) {
  EXPECT_EQ(modeMask("icd9"), 1u);
  EXPECT_EQ(modeMask("icd9proc"), 2u);
  EXPECT_EQ(modeMask("cpt"), 4u);
  EXPECT_EQ(modeMask("hcpcs"), 8u);
  EXPECT_EQ(modeMask("icd10"), 16u);
  // Mode names are matched case-sensitively.
  EXPECT_FALSE(modeMask("ICD10").has_value());
}

}  // namespace
}  // namespace searcheval
