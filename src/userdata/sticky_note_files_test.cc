/*
 * Tests that pin the byte formats of the two sticky-note files and the stored-text conversions.
 * They check the exact encoded master and map lines, how malformed master lines and map lines are
 * read back, and how line breaks and "^" are rewritten in a note's text and name.
 */
#include "userdata/sticky_note_files.h"

#include <gtest/gtest.h>

namespace kes::userdata {
namespace {

TEST(StickyNoteFiles, MasterLinesAreWrittenByteForByte) {
  std::vector<StickyNote> notes = {
      {"1", "03/03/2011", "n", "a\x1f" "b"},
      {"NONE", "03/03/2011", "removed", "gone"},
      {"12", "12/31/2020", "", ""},
  };
  // The "NONE" note is dropped. The note with an empty name and empty text still gets all three
  // carets, so "12^12/31/2020^^" keeps its four fields.
  EXPECT_EQ(encodeNoteMaster(notes), "1^03/03/2011^n^a\x1f" "b\r\n12^12/31/2020^^\r\n");
  EXPECT_EQ(encodeNoteMaster({}), "");
}

TEST(StickyNoteFiles, MasterLinesWithoutExactlyThreeCaretsBecomeEmptyNotesInPlace) {
  const std::string bytes =
      "1^01/02/2003^name^text\r\n"
      "^^^^\r\n"        // four carets
      "2^date^name\r\n"  // two carets
      "\r\n"             // an empty line
      "3^d^n^t\n"        // a bare line feed ends a line too
      "4^d^n^last";      // the last line may lack its line end
  std::vector<StickyNote> notes = decodeNoteMaster(bytes);
  // Six lines give six notes. The three malformed ones (four carets, two carets, empty) stay in
  // their places as empty notes, so the good notes after them keep their positions.
  ASSERT_EQ(notes.size(), 6u);
  EXPECT_EQ(notes[0], (StickyNote{"1", "01/02/2003", "name", "text"}));
  for (size_t i : {1, 2, 3}) EXPECT_EQ(notes[i], StickyNote{}) << i;
  EXPECT_EQ(notes[4], (StickyNote{"3", "d", "n", "t"}));
  EXPECT_EQ(notes[5], (StickyNote{"4", "d", "n", "last"}));
  EXPECT_TRUE(decodeNoteMaster("").empty());
}

TEST(StickyNoteFiles, MapLinesRoundTripAndAMalformedLineEndsTheReading) {
  NoteCodeMap map = {{"99213", "1,12"}, {"V01.1#", "2"}};
  const std::string bytes = encodeNoteMap(map);
  EXPECT_EQ(bytes, "99213=1,12\r\nV01.1#=2\r\n");
  NoteMapRead read = decodeNoteMap(bytes);
  EXPECT_FALSE(read.corrupted);
  EXPECT_EQ(read.entries,
            (std::vector<std::pair<std::string, std::string>>{{"99213", "1,12"}, {"V01.1#", "2"}}));

  // Reading stops at "broken", so "B=2" after it is not returned even though the bytes hold it.
  read = decodeNoteMap("A=1\r\nbroken\r\nB=2\r\n");
  EXPECT_TRUE(read.corrupted);
  EXPECT_EQ(read.entries, (std::vector<std::pair<std::string, std::string>>{{"A", "1"}}));
  // Only the first "=" separates.
  EXPECT_EQ(decodeNoteMap("A=1=2").entries[0].second, "1=2");
}

TEST(StickyNoteFiles, StoredFormKeepsEveryLineOnOneLine) {
  struct Case {
    std::string given, text, name;
  } cases[] = {
      {"a\r\nb", "a\x1f" "b", "a b"},
      {"a\nb\n", "a\x1f" "b\x1f", "a b "},
      {"a\rb", "a\x1f" "b", "a b"},
      {"x^2", "x 2", "x 2"},  // "^" separates the fields of a line
      {"plain", "plain", "plain"},
  };
  for (const auto& c : cases) {
    // A trailing line break is kept, not trimmed: "a\nb\n" gives two character 31s in the text and
    // two blanks in the name.
    EXPECT_EQ(toStoredText(c.given), c.text) << c.given;
    EXPECT_EQ(toStoredName(c.given), c.name) << c.given;
  }
  EXPECT_EQ(fromStoredText("a\x1f" "b\x1f"), "a\nb\n");
  // A trailing comma yields a trailing empty identifier rather than being dropped.
  EXPECT_EQ(splitIdentifiers("1,12,"), (std::vector<std::string_view>{"1", "12", ""}));
}

}  // namespace
}  // namespace kes::userdata
