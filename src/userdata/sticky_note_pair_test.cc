/*
 * Tests of the pair against a personal store and an Admin store written into a temporary
 * directory. The pair is built with or without the Admin directory to model network and local
 * installations. The tests check the order in which the stores are asked, the 255-character cut,
 * the several-notes message, exact key matching including the "#" mark, the WhichNotes outcomes,
 * and the report's layout and row counts.
 */
#include "userdata/sticky_note_pair.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "userdata/testing/userdata_fixture.h"

namespace kes::userdata {
namespace {

using test::UserDataTest;

class StickyNotePairTest : public UserDataTest {
 protected:
  StickyNotePairTest() {
    dir.write("userdata/SINGLEUSER/stickynotesmap.dat", "99213=1\r\n99214=1,2\r\nV01.1#=3\r\n");
    dir.write("userdata/SINGLEUSER/stickynotesmaster.dat",
              "1^01/01/2020^one^" + std::string(300, 'p') + "\r\n2^d^two^t2\r\n3^d^v^ten\r\n");
    dir.write("userdata/Admin/stickynotesmap.dat", "99215=7\r\n99213=7\r\n99216=7,8\r\n");
    dir.write("userdata/Admin/stickynotesmaster.dat", "7^d^g^global text\r\n8^d^g8^more\r\n");
  }
  StickyNotePair pair(bool network) {
    // Outside network mode the global directory is empty, so the pair has no global store.
    StickyNotePair p(file("userdata/SINGLEUSER/"), network ? file("userdata/Admin/") : "",
                     test::tableDescriptions({}));
    p.load();
    return p;
  }
  static PackedCode code(const char* text) { return PackedCode::FromText(text); }
};

TEST_F(StickyNotePairTest, ShortTextAsksThePersonalStoreFirst) {
  StickyNotePair network = pair(true);
  StickyNotePair local = pair(false);
  struct Case {
    const char* code;
    bool network;
    std::optional<std::string> text;
  } cases[] = {
      {"99213", true, "PERSONAL: " + std::string(255, 'p')},
      {"99214", true, std::string(kSeveralNotesText)},
      {"99215", true, "GLOBAL: global text"},
      {"99216", true, std::string(kSeveralNotesText)},
      {"99215", false, std::nullopt},
      {"V01.1#", true, "PERSONAL: ten"},
      {"V01.1", true, std::nullopt},
      {"99217", true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(network.shortTextOfCode(code(c.code), c.network), c.text) << c.code;
  }
  EXPECT_EQ(local.shortTextOfCode(code("99215"), true), std::nullopt);  // no global store
}

TEST_F(StickyNotePairTest, WhichNotesTellsWhatToOpen) {
  StickyNotePair network = pair(true);
  StickyNotePair local = pair(false);
  struct Case {
    const char* code;
    int network, local;
  } cases[] = {
      {"99214", NOTES_FIRST_SEVERAL, NOTES_FIRST_SEVERAL},
      {"99213", NOTES_FIRST_ONE, NOTES_FIRST_ONE},
      {"99216", NOTES_OTHER_SEVERAL, NOTES_NONE},
      {"99215", NOTES_OTHER_ONE, NOTES_NONE},
      {"99217", NOTES_NONE, NOTES_NONE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(network.whichNotes(code(c.code)), c.network) << c.code;
    EXPECT_EQ(local.whichNotes(code(c.code)), c.local) << c.code;
  }
}

TEST_F(StickyNotePairTest, ReportListsPersonalThenGlobalNotes) {
  CPrintData all;
  // The personal store gives 99213/1, 99214/1, 99214/2 and V01.1#/3; the global store gives
  // 99213/7, 99215/7, 99216/7 and 99216/8. Eight rows plus two headings make the ten records.
  EXPECT_EQ(stickyNotesReport(pair(true), std::nullopt, all), 8);
  EXPECT_EQ(all.title, "Sticky Notes");
  ASSERT_EQ(all.columnCount(), 4);
  const std::pair<const char*, double> columns[] = {
      {"Code", 0.0}, {"Date Modified", 0.75}, {"Note Name", 2.0}, {"Sticky Note", 3.5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(all.columns[i].title, columns[i].first);
    EXPECT_EQ(all.columns[i].position, columns[i].second);
  }
  ASSERT_EQ(all.records.size(), 10u);
  EXPECT_EQ(all.records[0].items[0].text, "\nPersonal Sticky Notes");
  EXPECT_EQ(all.records[0].items[0].attributes, 257);
  // Record 0 is the personal heading and records 1 to 3 are 99213 and 99214 twice, so record 4 is
  // the V code.
  EXPECT_EQ(all.records[4].items[0].text, "V01.1");
  EXPECT_EQ(all.records[4].items[3].text, "ten");
  EXPECT_EQ(all.records[5].items[0].text, "\nGlobal Sticky Notes");
  EXPECT_EQ(all.records[6].items[0].text, "99213");
  EXPECT_EQ(all.records[6].items[1].text, "d");
  EXPECT_EQ(all.records[6].items[2].text, "g");

  CPrintData one;
  EXPECT_EQ(stickyNotesReport(pair(true), code("99214"), one), 2);
  EXPECT_EQ(one.title, "Sticky Notes - 99214");
  // 99214 exists only in the personal store, so the global store adds neither a heading nor rows.
  EXPECT_EQ(one.records.size(), 3u);  // personal heading and two notes; nothing global

  // The master is rewritten before the next pair is built, which loads it afresh.
  dir.write("userdata/SINGLEUSER/stickynotesmaster.dat", "1^d^n^line\x1f" "two\r\n");
  CPrintData stored;
  stickyNotesReport(pair(false), code("99213"), stored);
  EXPECT_EQ(stored.records.back().items[3].text, "line\x1f" "two");
}

}  // namespace
}  // namespace kes::userdata
