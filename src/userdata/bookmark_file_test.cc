/*
 * Pins the bookmark file format with exact byte expectations. Encoding pads or cuts the code and
 * category to their 10- and 35-byte fields and writes line feeds as the two-character mark.
 * Decoding reads back what was written, and damaged input keeps each complete record before the
 * damage.
 */
#include "userdata/bookmark_file.h"

#include <gtest/gtest.h>

#include <string>

namespace kes::userdata {
namespace {

using namespace std::string_literals;

// Zero-pads text to a field width, as the encoder does; callers pass text no longer than width.
std::string field(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), '\0');
}

TEST(BookmarkFile, RecordsAreWrittenByteForByte) {
  const std::string cat35(35, 'c');
  struct Case {
    BookMark_Data mark;
    std::string bytes;
  } cases[] = {
      {{"99213", "Office visit", "E/M"}, field("99213", 10) + field("E/M", 35) + "Office visit\n"},
      {{"250.00", "first line\nsecond line", ""},
       field("250.00", 10) + field("", 35) + "first line\\&second line\n"},
      // A 35-character category fills its field without a zero byte.
      {{"V01.1#", "", cat35}, field("V01.1#", 10) + cat35 + "\n"},
      // Longer texts are cut to their fields.
      {{"0123456789AB", "d", cat35 + "xyz"}, "0123456789" + cat35 + "d\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeBookmarks({c.mark}), c.bytes) << c.mark.code;
  }
  EXPECT_EQ(encodeBookmarks({}), "");
}

TEST(BookmarkFile, ReadsBackWhatItWrites) {
  std::vector<BookMark_Data> marks = {
      {"99213", "Office visit", "E/M"},
      {"250.00", "two\nlines\n", ""},
      {"V01.1#", "", std::string(35, 'x')},
      {"A0021", std::string(700, '\n') + "long", "Transport"},  // 1400+ characters on its line
  };
  // The defaulted operator== compares all three texts, so the trailing line feed of the second
  // description must survive too.
  EXPECT_EQ(decodeBookmarks(encodeBookmarks(marks)), marks);
}

TEST(BookmarkFile, DamagedFilesKeepTheRecordsBeforeTheDamage) {
  const std::string good = field("99213", 10) + field("E/M", 35) + "visit\n";
  struct Case {
    const char* name;
    std::string bytes;
    size_t records;
    std::string lastDescription;
  } cases[] = {
      {"empty file", "", 0, ""},
      {"cut inside the code", good + "9921", 1, "visit"},
      {"cut inside the category", good + field("99214", 10) + "E/", 1, "visit"},
      {"no description line at the end", good + field("99214", 10) + field("", 35), 2, ""},
      {"last line without line feed", good + field("99214", 10) + field("", 35) + "tail", 2,
       "tail"},
      {"code without zero byte", "0123456789" + field("", 35) + "x\n", 1, "x"},
  };
  // For example, in the cut-inside-the-category case the second record's 10 code bytes are read,
  // but only 2 bytes remain for the 35-byte category, so decoding stops and returns the first
  // record alone.
  for (const auto& c : cases) {
    auto marks = decodeBookmarks(c.bytes);
    ASSERT_EQ(marks.size(), c.records) << c.name;
    if (!marks.empty()) {
      EXPECT_EQ(marks.back().description, c.lastDescription) << c.name;
    }
  }
  EXPECT_EQ(decodeBookmarks("0123456789" + field("", 35) + "x\n")[0].code, "0123456789");
}

TEST(BookmarkFile, LineBreakMarks) {
  EXPECT_EQ(encodeLineBreaks("a\nb\n"), "a\\&b\\&");
  EXPECT_EQ(decodeLineBreaks("a\\&b\\&"), "a\nb\n");
  // A backslash and an ampersand that are not adjacent are no mark and pass through unchanged.
  EXPECT_EQ(decodeLineBreaks("a\\b&c"), "a\\b&c");
}

}  // namespace
}  // namespace kes::userdata
