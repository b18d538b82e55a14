#include "search/spelling.h"

#include <gtest/gtest.h>

#include "recording_sink.h"
#include "search/double_metaphone.h"
#include "temp_dir.h"

namespace kes::search {
namespace {

TEST(WordDistance, Cases) {
  struct Case {
    const char* a;
    const char* b;
    int distance;
  };
  const Case cases[] = {
      {"FEMUR", "FEMURS", 0},        // a longer word that begins with it
      {"FEMUR", "FEMOR", 0},         // one inner letter differs
      {"FEMUR", "FEMMUR", 1},        // one extra inner letter
      {"FEMMUR", "FEMUR", 1},        // one letter missing
      {"femur", "FEMUR", 0},         // letters match regardless of case
      {"FEMUR", "FEMUX", 1},         // the last letter differs
      {"ABCDEFGH", "AXYZWVEFGH", 14},  // the five-cost branch: skipping six word letters wins
      {"", "FEMUR", 0},
      {"FEMUR", "", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(wordDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
}

TEST(WordDistance, NeverHangsOrReadsOutside) {
  const char* words[] = {"A", "AB", "BA", "ABCABC", "XYZXYZXYZ", "QWERTYUIOP", "POIUYTREWQ", "AAAAAB", "BAAAAA"};
  for (const char* a : words)
    for (const char* b : words) EXPECT_GE(wordDistance(a, b), 0);
}

TEST(Spelling, DictionaryFormat) {
  SpellingFile f;
  // Two keys; one key with its second key after a third "^"; one "^" files under the empty
  // key and the rest of the line (with its line end); no "^" adds an empty word.
  f.loadBytes("FRACTURE^FRKTR^X^FRKT\nFRACTURES^FRKTRS\nFEMUR^FMR\r\nNOKEY\nSPLIT^FMR^ignored\n");
  EXPECT_TRUE(f.contains("FRACTURE"));
  EXPECT_TRUE(f.contains(""));
  EXPECT_FALSE(f.contains("fracture"));  // exact comparison
  std::vector<std::string> lists;
  f.suggest("FRKT", lists);
  EXPECT_EQ(lists, (std::vector<std::string>{"FRACTURE", "FRACTURE", "FRACTURES"}));
  lists.clear();
  f.suggest("FMR", lists);
  EXPECT_EQ(lists, (std::vector<std::string>{"FEMUR", "SPLIT"}));
  lists.clear();
  f.suggest("FMR\n", lists);
  EXPECT_EQ(lists, (std::vector<std::string>{"FEMUR"}));
  EXPECT_EQ(f.keyCount(), 6u);  // FRKTR, FRKT, "", FRKTRS\n, FMR\n, FMR

  test::TempDir dir;
  test::RecordingSink sink;
  SpellingFile missing;
  EXPECT_FALSE(missing.loadData((dir / "spelling.dat").string()));
  EXPECT_EQ(missing.keyCount(), 0u);
}

class SpellCheckTest : public ::testing::Test {
 protected:
  void add(const std::string& word) {
    dictionary += word + "^" + metaphonePrimary(word) + "^" + "\n";
  }
  std::string dictionary;
};

TEST_F(SpellCheckTest, ReportsWordsWithSoundAlikes) {
  for (const char* w : {"FRACTURE", "FRACTURES", "FEMUR", "FEMORAL", "OPEN"}) add(w);
  SpellingFile f;
  f.loadBytes(dictionary);

  std::vector<std::string> report;
  EXPECT_FALSE(checkQuery(f, "open fracture of the femur", report));  // all known or stop words
  EXPECT_TRUE(report.empty());
  EXPECT_FALSE(checkQuery(f, "zzyzx", report));  // no sound-alike: accepted silently
  EXPECT_TRUE(report.empty());

  // FRAKTURS has the key of FRACTURES; FEMORX finds FEMUR and FEMORAL only through shorter
  // keys; FRAKTURA's key begins two keys, whose words come nearest first.
  EXPECT_TRUE(checkQuery(f, "frakturs femorx fraktura", report));
  EXPECT_EQ(report, (std::vector<std::string>{"*FRAKTURS", "FRACTURES", "*FEMORX", "FEMUR", "FEMORAL",
                                              "*FRAKTURA", "FRACTURE", "FRACTURES"}));
}

TEST_F(SpellCheckTest, PossessivesAndAccentsAreKnownAsTyped) {
  for (const char* w : {"CROHN'S", "CROWNS", "BELL'S", "SJ\xD6GREN", "DISEASE", "BROWN", "S\xC9QUARD"}) add(w);
  SpellingFile f;
  f.loadBytes(dictionary);
  std::vector<std::string> report;
  // Without the apostrophe or its "s", without the accent, or with it in lower case: the word
  // index knows all of them.
  EXPECT_FALSE(checkQuery(f, "crohns disease bells bell sjogren sj\xF6gren SJ\xD6GREN crohn", report));
  EXPECT_TRUE(report.empty());
  // Hyphen-joined words are known when each of their words is.
  EXPECT_FALSE(checkQuery(f, "brown-sequard brown-s\xE9quard-disease", report));
  EXPECT_TRUE(checkQuery(f, "brown-sekward", report));
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report[0], "*BROWN-SEKWARD");
  report.clear();
  EXPECT_TRUE(checkQuery(f, "crohnz", report));  // still a misspelling
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report[0], "*CROHNZ");
}

TEST_F(SpellCheckTest, AVeryLongWordIsCheckedAsTheSearchReadsIt) {
  add("FRACTURE");
  SpellingFile f;
  f.loadBytes(dictionary);
  // Cut to an index word's length before its sound-alike key is shortened step by step: a
  // word of 100 000 letters is checked at once, and the report names it whole.
  const std::string word = "FRAKTURE" + std::string(100000, 'X');
  std::vector<std::string> report;
  EXPECT_TRUE(checkQuery(f, word, report));
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report[0], "*" + word);
}

TEST(SpellCheckSession, ChangeAndIgnore) {
  SpellCheckSession s("FEMOR FEM FRAKTUR", {"*FEM", "FEMUR", "*FRAKTUR", "FRACTURE"});
  ASSERT_FALSE(s.done());
  EXPECT_EQ(s.currentWord(), "FEM");
  EXPECT_EQ(s.suggestions(), std::vector<std::string>{"FEMUR"});
  EXPECT_EQ(s.selection(), (std::pair<size_t, size_t>{6, 3}));  // the whole word, not inside FEMOR
  s.change("FEMUR");
  EXPECT_EQ(s.query(), "FEMOR FEMUR FRAKTUR");
  EXPECT_EQ(s.lastInsertion(), (std::pair<size_t, size_t>{6, 5}));
  s.ignore();
  EXPECT_EQ(s.query(), "FEMOR FEMUR ");
  EXPECT_TRUE(s.done());

  SpellCheckSession only("FRAKTUR", {"*FRAKTUR", "FRACTURE"});
  only.ignore();
  EXPECT_EQ(only.query(), "");
  SpellCheckSession first("FRAKTUR FEMUR", {"*FRAKTUR", "FRACTURE"});
  first.ignore();
  EXPECT_EQ(first.query(), "FEMUR");  // leading blanks removed
}

}  // namespace
}  // namespace kes::search
