/*
 * Tests the code-page conversions in both directions, the '?' that replaces whatever one side
 * lacks or whatever is malformed, the UTF-8 check, and Windows-1252 upper-casing, including the
 * letters whose capitals lie in 0x80-0x9F.
 */
#include "codes/code_page.h"

#include <gtest/gtest.h>

namespace kes {
namespace {

TEST(CodePage, Utf8AndWindows1252ConvertBothWays) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  };
  const Case cases[] = {
      {"Sj\xC3\xB6gren", "Sj\xF6gren"},
      {"Brown-S\xC3\xA9quard", "Brown-S\xE9quard"},
      {"\xE2\x80\x98q\xE2\x80\x99 \xE2\x82\xAC \xC5\x92", "\x91q\x92 \x80 \x8C"},  // quotes, euro, OE
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
  }
}

TEST(CodePage, WhatTheOtherSideLacksBecomesAQuestionMark) {
  EXPECT_EQ(utf8ToCp1252("\xE4\xB8\xAD|\xF0\x9F\x98\x80"), "?|?");  // CJK, emoji
  // A lead byte whose sequence is cut off by the end of the text becomes a single '?'.
  EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?");                           // cut sequence
  EXPECT_EQ(utf8ToCp1252("\xC0\xAF"), "??");                        // overlong slash
  EXPECT_EQ(cp1252ToUtf8("\x81\x8D"), "??");                        // unassigned bytes
  EXPECT_TRUE(isUtf8("Sj\xC3\xB6gren"));
  // Here 0xF6 opens a four-byte sequence, and 'g' is not a continuation byte, so the text is not
  // UTF-8.
  EXPECT_FALSE(isUtf8("Sj\xF6gren"));
}

TEST(CodePage, UpperCaseTakesAccentedLetters) {
  EXPECT_EQ(cp1252Upper("Sj\xF6gren"), "SJ\xD6GREN");
  EXPECT_EQ(cp1252Upper("\xE0\xFE\x9A\x9C\x9E\xFF"), "\xC0\xDE\x8A\x8C\x8E\x9F");
  EXPECT_EQ(cp1252Upper("\xF7\xDF\xB5 1-a"), "\xF7\xDF\xB5 1-A");  // division sign, sharp s, micro
}

}  // namespace
}  // namespace kes
