/*
 * Table-driven tests of readHeaderLine and readListingLine, one SCOPED_TRACE per case, plus
 * code-page conversion in both directions.
 */
#include "tabular_text.h"

#include <gtest/gtest.h>

namespace {

using kes::tool::readHeaderLine;
using kes::tool::readListingLine;

TEST(TabularTextTest, HeaderLines) {
  struct Case {
    std::string stored;
    int indent;
    const char* text;
  } cases[] = {
      {std::string("\x40\x01\tChapter 4: Endocrine"), 2, "Chapter 4: Endocrine"},
      {std::string("\xC0\xFF\t\t\tDiabetes mellitus (E08-E13)"), 6, "Diabetes mellitus (E08-E13)"},
      {std::string("\x80Includes:"), 0, "Includes:"},
      {std::string("\x50\x00   note\twith tab", 18), 0, "   note with tab"},
      {"No additional information available", 0, "No additional information available"},
      {"", 0, ""},
      {"\x41", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto view = readHeaderLine(c.stored);
    EXPECT_EQ(view.indent, c.indent);
    EXPECT_EQ(view.text, c.text);
    EXPECT_EQ(view.code, "");
  }
}

TEST(TabularTextTest, ListingLines) {
  struct Case {
    std::string stored;
    bool chSet;
    int indent;
    const char* code;
    const char* text;
  } cases[] = {
      {"    \tE11.9\tType 2 diabetes mellitus without complications", false, 6, "E11.9",
       "Type 2 diabetes mellitus without complications"},
      {"\x90\x90\tExcludes1: gestational diabetes", false, 2, "", "Excludes1: gestational diabetes"},
      {"\x80" "Excludes:", false, 0, "", "Excludes:"},
      {"\x01\t 99213\tOffice visit", true, 1, "99213", "Office visit"},
      {"A\tJ1234\tInjection", true, 0, "J1234", "Injection"},  // a printable flags byte
      {"\x01\tNo codes were found", true, 0, "", "No codes were found"},
      {"\tCaf\xE9 \x93quoted\x94", false, 2, "", "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {"", true, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto view = readListingLine(c.stored, c.chSet);
    EXPECT_EQ(view.indent, c.indent);
    EXPECT_EQ(view.code, c.code);
    EXPECT_EQ(view.text, c.text);
  }
}

// Arguments come from a UTF-8 terminal or, already single-byte, from a script.
TEST(TabularTextTest, TerminalTextBothWays) {
  EXPECT_EQ(kes::tool::fromTerminal("Sj\xC3\xB6gren"), "Sj\xF6gren");
  // A single-byte argument that is not valid UTF-8 passes through unchanged.
  EXPECT_EQ(kes::tool::fromTerminal("Sj\xF6gren"), "Sj\xF6gren");
  EXPECT_EQ(kes::tool::toTerminal("ALBERS-SCH\xD6NBERG"), "ALBERS-SCH\xC3\x96NBERG");
}

}  // namespace
