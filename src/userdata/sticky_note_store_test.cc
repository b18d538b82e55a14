/*
 * Tests StickyNoteStore against real files in a fresh program directory. Each test builds a store
 * over the user folder with a small description table, loads or fills it, and checks the master
 * and map files, the identifier lists in the code map, and the rows and texts the store reports.
 * Messages the store shows go to the fixture's recording sink, so a test can check exactly what
 * was shown.
 */
#include "userdata/sticky_note_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "userdata/testing/userdata_fixture.h"

namespace kes::userdata {
namespace {

using test::tableDescriptions;
using test::UserDataTest;

class StickyNoteStoreTest : public UserDataTest {
 protected:
  StickyNoteStoreTest() { std::filesystem::create_directories(folder); }
  // Gives an unloaded store: tests that read files call load() first, while the assignment cases
  // work on the empty store alone. "V01.1#" and "V01.1" get different descriptions, so a row shows
  // which key was described.
  StickyNoteStore makeStore() {
    return StickyNoteStore(folder, false,
                           tableDescriptions({{"99213", "Office visit"},
                                              {"V01.1#", "Pedestrian (ICD-10-CM)"},
                                              {"V01.1", "Contact with cholera"}}));
  }
  std::string master() const { return kes::test::TempDir::read(folder + "/stickynotesmaster.dat"); }
  std::string map() const { return kes::test::TempDir::read(folder + "/stickynotesmap.dat"); }

  std::string folder = file("userdata/SINGLEUSER");
};

TEST_F(StickyNoteStoreTest, NewNoteInAnEmptyStoreWritesBothFiles) {
  StickyNoteStore store = makeStore();
  store.load();
  // The CR LF in the text is stored as one \x1f byte. The note takes identifier 1, the first in an
  // empty store, which moves the next identifier to 2.
  EXPECT_EQ(store.addNoteToCode("99213", "n", "a\r\nb", "NONE"), "1");
  EXPECT_EQ(master(), "1^" + todayNoteDate() + "^n^a\x1f" "b\r\n");
  EXPECT_EQ(map(), "99213=1\r\n");
  EXPECT_EQ(store.nextIdentifier(), 2);
}

TEST_F(StickyNoteStoreTest, AssignmentsBuildTheIdentifierLists) {
  StickyNoteStore store = makeStore();
  store.load();
  store.addNoteToCode("99213", "first", "one", "NONE");
  // The list of "V01.1#" is just "1", so sharing note 1 with 99213 does not count as several
  // notes.
  store.assign("V01.1#", "1");  // the same note for a second code
  EXPECT_FALSE(store.hasSeveralNotes("V01.1#"));
  store.addNoteToCode("99213", "second", "two", "NONE");
  EXPECT_EQ(store.codeMap().at("99213"), "1,2");
  EXPECT_TRUE(store.hasSeveralNotes("99213"));
  EXPECT_EQ(*store.noteTextOfCode("99213"), kSeveralNotesText);
  EXPECT_EQ(*store.noteTextOfCode("V01.1#"), "one");
  EXPECT_FALSE(store.noteTextOfCode("V01.1").has_value());  // the ICD-9-CM code
  EXPECT_EQ(store.codesOfNote("1"), (std::vector<std::string>{"99213", "V01.1#"}));

  // unassign removes only an exact identifier from the comma list. "1,12" without "1" leaves "12",
  // and "12" without "1" stays as it was. Removing the last identifier erases the key, shown as
  // nullopt.
  struct Case {
    std::string list, identifier;
    std::optional<std::string> left;
  } cases[] = {{"1,12", "1", "12"}, {"1,12", "12", "1"}, {"12,1,2", "1", "12,2"},
               {"1", "1", std::nullopt}, {"12", "1", "12"}};
  for (const auto& c : cases) {
    // A fresh store for each case, never loaded, so the map holds only the list assigned here.
    StickyNoteStore s = makeStore();
    s.assign("X", c.list);
    s.unassign("X", c.identifier);
    auto it = s.codeMap().find("X");
    EXPECT_EQ(it == s.codeMap().end() ? std::nullopt : std::optional(it->second), c.left)
        << c.list << " - " << c.identifier;
  }
}

TEST_F(StickyNoteStoreTest, LoadSetsTheNextIdentifierFromTheMasterFile) {
  struct Case {
    std::string master;
    long long next;
  } cases[] = {
      {"", 1},
      {"1^d^n^t\r\n2^d^n^t\r\n3^d^n^t\r\n4^d^n^t\r\n5^d^n^t\r\n6^d^n^t\r\n7^d^n^t\r\n8^d^n^t\r\n"
       "9^d^n^t\r\n",
       10},
      {"7x^d^n^t\r\nabc^d^n^t\r\n", 8},  // leading digits count; no number counts as 0
      {"-5^d^n^t\r\n", 1},
      {"^^^^\r\n", 1},
  };
  for (const auto& c : cases) {
    dir.write("userdata/SINGLEUSER/stickynotesmaster.dat", c.master);
    StickyNoteStore store = makeStore();
    store.load();
    EXPECT_EQ(store.nextIdentifier(), c.next) << c.master;
  }
}

TEST_F(StickyNoteStoreTest, ACorruptMapKeepsTheEntriesBeforeIt) {
  // "rubbish" has no "=", so reading stops there: 99213 before it is kept, "V01.1#" after it is
  // lost, and one message is shown.
  dir.write("userdata/SINGLEUSER/stickynotesmap.dat", "99213=1\r\nrubbish\r\nV01.1#=1\r\n");
  dir.write("userdata/SINGLEUSER/stickynotesmaster.dat", "1^d^n^t\r\n");
  StickyNoteStore store = makeStore();
  store.load();
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"this is corrupted"});
  EXPECT_TRUE(store.hasNotes("99213"));
  EXPECT_FALSE(store.hasNotes("V01.1#"));
}

TEST_F(StickyNoteStoreTest, RowsListEveryAssignmentWithItsDescription) {
  // Identifier 9 has no note, and identifier 2 appears twice in the master. The "99213" list
  // therefore gives only two rows, and identifier 2 uses the first note with that identifier.
  dir.write("userdata/SINGLEUSER/stickynotesmap.dat", "99213=1,9,2\r\nV01.1#=2\r\nV01.1=1\r\n");
  dir.write("userdata/SINGLEUSER/stickynotesmaster.dat",
            "1^01/01/2020^one^text 1\r\n2^02/02/2020^two^text 2\r\n2^03/03/2020^dup^dup\r\n");
  StickyNoteStore store = makeStore();
  store.load();
  std::vector<StickyNoteRow> rows = store.notesOfCode("");
  ASSERT_EQ(rows.size(), 4u);  // identifier 9 has no note
  EXPECT_EQ(rows[0].code, "99213");
  EXPECT_EQ(rows[0].identifier, "1");
  EXPECT_EQ(rows[1].identifier, "2");
  EXPECT_EQ(rows[1].name, "two");  // the first note with the identifier
  // Rows follow the map's order, which puts "V01.1" before "V01.1#" even though the file lists
  // them the other way round.
  EXPECT_EQ(rows[2].code, "V01.1");
  EXPECT_EQ(rows[2].key, "V01.1");
  EXPECT_EQ(rows[2].description, "Contact with cholera");
  EXPECT_EQ(rows[3].code, "V01.1");  // "#" removed for display
  EXPECT_EQ(rows[3].key, "V01.1#");
  EXPECT_EQ(rows[3].description, "Pedestrian (ICD-10-CM)");

  // A code matches only its own key: "V01.1#" gives one row, not the row of "V01.1", and an
  // unknown code gives none.
  EXPECT_EQ(store.notesOfCode("V01.1#").size(), 1u);
  EXPECT_EQ(store.notesOfCode("99213").size(), 2u);
  EXPECT_TRUE(store.notesOfCode("99214").empty());
}

TEST_F(StickyNoteStoreTest, PutNoteReplacesOrAppends) {
  StickyNoteStore store = makeStore();
  store.putNote("a", "text", "01/01/2001", "5");
  store.putNote("b", "more", "NONE", "6");
  EXPECT_EQ(store.findNote("5")->date, "01/01/2001");
  EXPECT_EQ(store.findNote("6")->date, todayNoteDate());
  // Replacing note 5 updates it in place at index 0 and sets today's date despite the date passed.
  // A lone "\n" is also stored as \x1f.
  store.putNote("a2", "line\nbreak", "01/01/2001", "5");
  ASSERT_EQ(store.notes().size(), 2u);
  EXPECT_EQ(store.notes()[0], (StickyNote{"5", todayNoteDate(), "a2", "line\x1f" "break"}));

  // The short text is the first 255 characters of the stored text.
  store.assign("99213", "5");
  // 300 characters shorten to kShortTextLength, which is 255.
  store.putNote("long", std::string(300, 'x'), "NONE", "5");
  EXPECT_EQ(store.noteTextOfCode("99213")->size(), 255u);
}

TEST_F(StickyNoteStoreTest, AnOrphanNoteIsDroppedFromTheMasterFile) {
  StickyNoteStore store = makeStore();
  store.load();
  store.addNoteToCode("99213", "one", "t", "NONE");
  store.addNoteToCode("V01.1#", "two", "t", "NONE");
  // Note 1 is still listed under 99213, so the master keeps it.
  store.dropIfOrphan("1");  // still listed
  EXPECT_NE(master().find("one"), std::string::npos);
  store.unassign("99213", "1");
  // With no code listing note 1, it is dropped and the master is rewritten with note 2 alone.
  store.dropIfOrphan("1");
  EXPECT_EQ(master(), "2^" + todayNoteDate() + "^two^t\r\n");
  EXPECT_EQ(store.findNote("1"), nullptr);
}

TEST_F(StickyNoteStoreTest, MissingFilesGiveAnEmptyStore) {
  // A user directory that does not exist gives an empty store and shows no message.
  StickyNoteStore store(file("userdata/nobody"), false, DescribeCode());
  store.load();
  EXPECT_TRUE(store.notes().empty());
  EXPECT_TRUE(store.codeMap().empty());
  EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
}  // namespace kes::userdata
