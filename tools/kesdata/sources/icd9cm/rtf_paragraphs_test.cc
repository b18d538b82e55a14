/*
 * Tests readRtfParagraphs in three ways. A table of short snippets covers style scoping,
 * destination skipping, escapes, Unicode fallback, hidden text and paragraph boundaries. A set of
 * damaged inputs must not crash. The release RTF files must yield their first code line under the
 * expected style. readZipMember is checked for missing files, wrong suffixes and case-insensitive
 * matching.
 */
#include "rtf_paragraphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kesdata {

// gtest finds PrintTo by argument-dependent lookup, so it sits in the type's namespace. Failures
// then print paragraphs as "sN [text]".
void PrintTo(const RtfParagraph& p, std::ostream* os) { *os << "s" << p.style << " [" << p.text << "]"; }

namespace {

struct RtfCase {
  const char* name;
  std::string rtf;
  std::vector<RtfParagraph> expected;
};

TEST(RtfParagraphsTest, ReadsParagraphsWithTheirStyle) {
  // Each case is a name, an RTF string and the exact paragraphs expected. In the first case, the
  // raw newline after "A" is ignored and the style stays 19 across \par, because only \pard or a
  // group end resets it.
  const std::vector<RtfCase> cases = {
      {"styles persist until pard and across par",
       R"({\rtf1\pard\plain \s18 001\tab Cholera\par }\pard\plain \s19 {001.0\tab A
\par 001.1\tab B\par })",
       {{18, "001\tCholera"}, {19, "001.0\tA"}, {19, "001.1\tB"}}},
      {"group end restores the outer style",
       R"({\rtf1\s5 {\pard\s7 inner\par}outer\par})", {{7, "inner"}, {5, "outer"}}},
      {"pard without a style is style 0", R"({\rtf1\s9 a\par\pard b\par})", {{9, "a"}, {0, "b"}}},
      {"destinations and starred groups are skipped",
       R"({\rtf1{\fonttbl{\f0 Times;}}{\colortbl;\red0;}{\stylesheet{\s18 heading 1;}}{\info{\title T}})"
       R"({\*\bkmkstart 001}{\*\bkmkend 001}\s18 text{\*\unknown hidden}\par})",
       {{18, "text"}}},
      {"hex escapes keep Windows-1252 letters and give punctuation its plain form",
       R"({\rtf1 Sj\'f6gren\'92s \'96 x\'ae \'8aa\'81\par})", {{0, "Sj\xf6gren's - x\xae \x8a" "a"}}},
      {"control word delimiters: one blank eaten, line breaks ignored",
       "{\\rtf1\\b bold\\b0  two\r\n\\tab three\\line four\\par}",
       {{0, "bold two\tthree\nfour"}}},
      {"escaped braces and backslash are text", R"({\rtf1 a\{b\}c\\d\par})", {{0, "a{b}c\\d"}}},
      {"unicode with fallback character", R"({\rtf1\uc1 caf\u233?\u8212-x\u20013?\par})", {{0, "caf\xe9-x?"}}},
      {"hidden text is dropped", R"({\rtf1 shown{\v hidden}\v gone\v0  back\par})", {{0, "shown back"}}},
      {"empty paragraphs are left out", R"({\rtf1\s3\par\par x\par\par})", {{3, "x"}}},
      {"text without a final par is kept", R"({\rtf1\s4 tail)", {{4, "tail"}}},
      {"backslash newline ends a paragraph", "{\\rtf1 a\\\nb\\par}", {{0, "a"}, {0, "b"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readRtfParagraphs(c.rtf), c.expected) << c.name;
  }
}

TEST(RtfParagraphsTest, SurvivesDamagedInput) {
  const std::vector<std::string> damaged = {
      "",          "{",           "}}}}",        "\\",          "{\\rtf1 a\\'",
      "{\\rtf1 a\\'4", "{\\rtf1 \\'zz x",  "{\\rtf1\\s99999999999999999 x\\par", "{\\rtf1\\bin999 ab",
      "{\\rtf1\\u-70000 x", std::string(3, '\0') + "\\par",
      std::string(20000, '{') + "deep" + std::string(5, '}'),
  };
  for (const auto& input : damaged) {
    auto paragraphs = readRtfParagraphs(input);  // must not crash or read out of bounds
    // The no-empty-paragraph rule must hold even on damaged input.
    for (const auto& p : paragraphs) EXPECT_FALSE(p.text.empty());
  }
  // Open groups that are never closed still let the trailing text out at the end of input.
  EXPECT_EQ(readRtfParagraphs(std::string(20000, '{') + "deep").at(0).text, "deep");
}

TEST(RtfParagraphsTest, ReadZipMemberMissingGivesEmpty) {
  EXPECT_TRUE(readZipMember("/nonexistent/file.zip", ".rtf").empty());
  std::filesystem::path zip = std::filesystem::path(KES_TEST_SOURCES_DIR) / "icd9cm/Ptab12.zip";
  if (!std::filesystem::exists(zip)) GTEST_SKIP() << "no public sources";
  EXPECT_TRUE(readZipMember(zip, ".docx").empty());
  // The member is named Ptab12.RTF, so this passes only because suffix matching ignores letter
  // case.
  EXPECT_FALSE(readZipMember(zip, "ptab12.rtf").empty());  // member is named Ptab12.RTF
}

// The release files: every tabular code line and index level comes out under a style.
TEST(RtfParagraphsTest, ReleaseFilesHaveTheExpectedStyles) {
  std::filesystem::path dir = std::filesystem::path(KES_TEST_SOURCES_DIR) / "icd9cm";
  if (!std::filesystem::exists(dir / "Dtab12.zip")) GTEST_SKIP() << "no public sources";
  struct Expect {
    const char* zip;
    const char* member;
    int style;
    const char* firstText;
  };
  const std::vector<Expect> expects = {
      {"Dtab12.zip", ".rtf", 16, "1.  INFECTIOUS AND PARASITIC DISEASES (001-139)"},
      {"Dtab12.zip", ".rtf", 18, "001\tCholera"},
      {"Dtab12.zip", ".rtf", 19, "001.0\tDue to Vibrio cholerae"},
      {"Ptab12.zip", ".rtf", 18, "00\tProcedures and interventions, Not Elsewhere Classified"},
      {"Dindex12.zip", ".rtf", 16, "A"},
  };
  // Each zip is read once and cached by name. A zip that yields no paragraphs is read again for
  // every entry naming it.
  std::map<std::string, std::vector<RtfParagraph>> read;
  for (const auto& e : expects) {
    auto& paragraphs = read[e.zip];
    if (paragraphs.empty()) paragraphs = readRtfParagraphs(readZipMember(dir / e.zip, e.member));
    // Finds the first paragraph in document order that carries the wanted style.
    auto it = std::find_if(paragraphs.begin(), paragraphs.end(),
                           [&](const RtfParagraph& p) { return p.style == e.style; });
    ASSERT_NE(it, paragraphs.end()) << e.zip << " s" << e.style;
    EXPECT_EQ(it->text, e.firstText) << e.zip << " s" << e.style;
  }
  // The size floors catch a reader that stops early or drops most paragraphs.
  EXPECT_GT(read["Dtab12.zip"].size(), 30000u);
  EXPECT_GT(read["Dindex12.zip"].size(), 70000u);
}

}  // namespace
}  // namespace kesdata
