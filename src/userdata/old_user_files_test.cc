/*
 * Tests decoding of the old files. Bookmark records are built byte by byte in the old layout. The
 * cases cover header case, the line-feed escape, repeated codes and each kind of cut or damaged
 * input. Sticky notes are checked for their pairing of lines and their break characters.
 */
#include "userdata/old_user_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace kes::userdata {
namespace {

// Builds one record: the code padded with zero bytes to 10, the length in 4 little-endian bytes,
// then the description. `stated` overrides the length to make damaged records; callers pass codes
// of at most 10 characters.
std::string oldRecord(const std::string& code, const std::string& description,
                      std::optional<int32_t> stated = std::nullopt) {
  int32_t length = stated.value_or(static_cast<int32_t>(description.size()));
  std::string out = code + std::string(10 - code.size(), '\0');
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(length) >> (8 * i)) & 0xff);
  return out + description;
}

TEST(OldUserFiles, BookmarksConvertWithTheirLineBreaks) {
  for (const char* header : {"bm1", "BM1", "Bm1"}) {
    // The C++ literal holds a backslash and an ampersand; decoding turns them into one line feed
    // and drops the raw line feed at the end.
    OldBookmarks read = decodeOldBookmarks(std::string(header) +
                                           oldRecord("99213", "first\\&second\n") +
                                           oldRecord("250.00", "diabetes") +
                                           oldRecord("99213", "again"));
    ASSERT_TRUE(read.valid) << header;
    EXPECT_FALSE(read.unknownFormat);
    // The third record repeats "99213", so only the first two are kept.
    ASSERT_EQ(read.bookmarks.size(), 2u) << "a code already converted is not added again";
    EXPECT_EQ(read.bookmarks[0], (BookMark_Data{"99213", "first\nsecond", ""}));
    EXPECT_EQ(read.bookmarks[1], (BookMark_Data{"250.00", "diabetes", ""}));
  }
}

TEST(OldUserFiles, BookmarkReadingStopsAtDamage) {
  const std::string one = oldRecord("99213", "visit");
  // "cut length" has a full code field but only 1 of the 4 length bytes, and "length past the end"
  // states 1 << 30 with 3 bytes present; only the latter sets unknownFormat, while zero, negative
  // and line-feed-only lengths just stop.
  struct Case {
    const char* name;
    std::string bytes;
    bool valid, unknownFormat;
    size_t count;
  } cases[] = {
      {"too short", "bm", false, false, 0},
      {"other header", "bm2" + one, false, false, 0},
      {"header only", "bm1", true, false, 0},
      {"empty description ends", "bm1" + oldRecord("1", "") + one, true, false, 0},
      {"line feeds only end", "bm1" + oldRecord("1", "\n\n") + one, true, false, 0},
      {"negative length ends", "bm1" + one + oldRecord("2", "x", -5), true, false, 1},
      {"length past the end", "bm1" + one + oldRecord("2", "abc", 1 << 30), true, true, 1},
      {"cut length", "bm1" + one + std::string(10, '\0') + "\x01", true, false, 1},
      {"cut code", "bm1" + one + "9921", true, false, 1},
  };
  for (const auto& c : cases) {
    OldBookmarks read = decodeOldBookmarks(c.bytes);
    EXPECT_EQ(read.valid, c.valid) << c.name;
    EXPECT_EQ(read.unknownFormat, c.unknownFormat) << c.name;
    EXPECT_EQ(read.bookmarks.size(), c.count) << c.name;
  }
}

TEST(OldUserFiles, StickyNotesComeInPairsOfLines) {
  // The pairs are 99213 and 250.00; the note of 99213 tests "\x01\x02" as CR LF, a lone "\x01" as
  // CR and a lone "\x02" kept; "V01.1" has no partner line.
  auto notes = decodeOldStickyNotes(
      "99213\r\nline one\x01\x02line two\x01tail\x02\r\n250.00\r\nsecond\r\nV01.1\r\n");
  ASSERT_EQ(notes.size(), 2u);  // the third code has no note line
  EXPECT_EQ(notes[0].code, "99213");
  EXPECT_EQ(notes[0].text, "line one\r\nline two\rtail\x02");
  EXPECT_EQ(notes[1].code, "250.00");
  EXPECT_EQ(notes[1].text, "second");
  EXPECT_TRUE(decodeOldStickyNotes("").empty());
}

}  // namespace
}  // namespace kes::userdata
