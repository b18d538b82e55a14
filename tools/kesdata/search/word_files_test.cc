// The word-search files as the engine reads them: the word index with its hits, the
// block-indexed synonym and root-family lists, and the whole word search over them.
#include <gtest/gtest.h>

#include <optional>

#include "search/code_catalog.h"
#include "search/data_reader.h"
#include "search/word_index.h"
#include "search/word_search.h"
#include "temp_dir.h"
#include "word_index_writer.h"
#include "word_list_writer.h"

namespace kesdata::search {
namespace {

using kes::test::TempDir;

std::vector<kes::search::HitRecord> hitsOf(kes::search::DataReader& dat, int32_t offset, int16_t count) {
  std::vector<kes::search::HitRecord> hits;
  kes::search::readHits(dat, offset, count, hits);
  return hits;
}

// The scores follow the order in which the writer stores them: primary, secondary, tertiary,
// bonus.
WordHit hit(const char* code, int16_t p, int16_t s = 0, int16_t t = 0, int16_t b = 0) {
  return {PackedCode::FromText(code), p, s, t, b};
}

TEST(WordIndexWriter, WritesSortedEntriesAndHitRecordsByteForByte) {
  TempDir dir;
  WordIndexStats stats;
  std::string error;
  // Each idx entry is a 26-byte padded word, an i16 count and an i32 offset (32 bytes). Each dat
  // record is 6 code bytes and four i16 values (14 bytes).
  ASSERT_TRUE(writeWordIndex({{"fracture", {hit("820.8", 0, 40), hit("821.00", 70, 0, 0, 5)}}, {"ABSCESS", {hit("682.9", 50)}}},
                             dir.path(), stats, error))
      << error;
  EXPECT_EQ(stats.words, 2u);
  EXPECT_EQ(stats.hits, 3u);
  std::string idx = TempDir::read(dir / "searchresults.idx");
  std::string dat = TempDir::read(dir / "searchresults.dat");
  ASSERT_EQ(idx.size(), 2 * kWordEntrySize);
  ASSERT_EQ(dat.size(), 3 * kHitRecordSize);
  // Entry 0: "ABSCESS", NUL-padded to 26 bytes, count 1, offset 0.
  EXPECT_EQ(idx.substr(0, 8), std::string("ABSCESS\0", 8));
  EXPECT_EQ(idx.substr(26, 6), std::string("\x01\x00\x00\x00\x00\x00", 6));
  // Entry 1: "FRACTURE", count 2, offset 14; its best hit (primary) first.
  EXPECT_EQ(idx.substr(32, 9), std::string("FRACTURE\0", 9));
  // Little-endian count 2 and offset 0x0e = 14, because ABSCESS sorts first and its single hit
  // fills bytes 0–13.
  EXPECT_EQ(idx.substr(58, 6), std::string("\x02\x00\x0e\x00\x00\x00", 6));
  PackedCode first = PackedCode::FromBytes(reinterpret_cast<const uint8_t*>(dat.data() + 14));
  // 821.00 weighs 70 * 1000 + 800000 + 5 + 800 = 870805, against 40 * 1000 + 700000 = 740000 for
  // 820.8, so it comes first.
  EXPECT_EQ(first.ToText(), "821.00");
  // Bytes 20–27 of the record are primary 0x46 = 70, secondary 0, tertiary 0 and bonus 5.
  EXPECT_EQ(dat.substr(20, 8), std::string("\x46\x00\x00\x00\x00\x00\x05\x00", 8));

  kes::search::WordIndex index;
  index.load(idx);
  ASSERT_EQ(index.size(), 2u);
  // The lower-case prefix still finds the upper-case entry at index 1.
  EXPECT_EQ(index.findPrefix("fract"), 1);
  kes::search::DataReader reader((dir / "searchresults.dat").string());
  std::vector<kes::search::HitRecord> hits = hitsOf(reader, index.hitOffset(1), index.hitCount(1));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].code.ToText(), "820.8");
  EXPECT_EQ(hits[1].secondary, 40);
}

TEST(WordIndexWriter, CutsLongWordsMergesTheirHitsAndKeepsTheBestTwoThousand) {
  TempDir dir;
  std::vector<WordHit> many;
  // The primaries cycle from 1 to 90 over 2100 hits; remainders 0–29 occur 24 times and the rest
  // 23 times.
  for (int i = 0; i < 2100; ++i) many.push_back({PackedCode::FromText(std::to_string(10000 + i)), static_cast<int16_t>(i % 90 + 1)});
  std::string longA(30, 'A'), longB = std::string(25, 'A') + "B";
  WordIndexStats stats;
  std::string error;
  // Both long words are cut to 25 'A's, so they merge into one entry. "COMMON" sorts after it as
  // entry 1.
  ASSERT_TRUE(writeWordIndex({{longA, {hit("250.00", 10)}}, {longB, {hit("250.00", 0, 20), hit("401.9", 5)}}, {"COMMON", many}},
                             dir.path(), stats, error));
  EXPECT_EQ(stats.words, 2u);
  // 2100 hits reduced to the limit of 2000 drops 100 of them.
  EXPECT_EQ(stats.droppedHits, 100u);
  std::string idx = TempDir::read(dir / "searchresults.idx");
  kes::search::WordIndex index;
  index.load(idx);
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index.word(0), std::string(25, 'A'));
  EXPECT_EQ(index.hitCount(0), 2);  // 250.00 once, with the better scores of both
  EXPECT_EQ(index.hitCount(1), 2000);
  kes::search::DataReader reader((dir / "searchresults.dat").string());
  std::vector<kes::search::HitRecord> merged = hitsOf(reader, index.hitOffset(0), 2);
  EXPECT_EQ(merged[0].code.ToText(), "250.00");
  EXPECT_EQ(merged[0].primary, 10);
  // The merged hit takes the larger of each score: primary 10 from one word and secondary 20 from
  // the other.
  EXPECT_EQ(merged[0].secondary, 20);
  std::vector<kes::search::HitRecord> kept = hitsOf(reader, index.hitOffset(1), index.hitCount(1));
  EXPECT_EQ(kept.front().primary, 90);
  // The kept hits end sorted by term weight, so the back is the weakest kept; the check asserts
  // that no primary-1 hit survives.
  EXPECT_GE(kept.back().primary, 2);
}

TEST(WordListWriter, BlockIndexPointsAtEvery110thRecord) {
  TempDir dir;
  std::map<std::string, std::vector<std::string>> lists;
  for (int i = 0; i < 230; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "W%04d", i);
    lists[key] = {"x" + std::to_string(i), "y"};
  }
  // Keys that differ only in case join, so "w0005" adds its word to W0005 instead of making a
  // 231st record.
  lists["w0005"] = {"dup"};  // same key in another case: joins the first
  size_t written = 0;
  std::string error;
  WordListFiles files{dir / "b.sdx", dir / "b.idx", dir / "b.dat"};
  ASSERT_TRUE(writeWordLists(lists, files, {32767, 5}, written, error));
  EXPECT_EQ(written, 230u);
  std::string sdx = TempDir::read(files.blockIndex);
  ASSERT_EQ(sdx.size(), 2 + 3 * kBlockEntrySize);  // 230 / 110 + 1 entries
  // The block index starts with the record count as a little-endian 16-bit value.
  EXPECT_EQ(static_cast<uint8_t>(sdx[0]) | static_cast<uint8_t>(sdx[1]) << 8, 230);
  EXPECT_EQ(sdx.substr(2 + kBlockEntrySize, 6), std::string("W0110\0", 6));
  // The third entry's byte 23 is 220, the position of the record that starts the third block of
  // 110.
  EXPECT_EQ(static_cast<uint8_t>(sdx[2 + 2 * kBlockEntrySize + 23]), 220);
  std::string records = TempDir::read(files.records);
  ASSERT_EQ(records.size(), 230 * kWordRecordSize);
  // Record 5: W0005 with three words (x5, y, DUP) at offset 5 * 2 * 23.
  EXPECT_EQ(records.substr(5 * kWordRecordSize, 6), std::string("W0005\0", 6));
  // Byte 24 of record 5 holds its word count, 3, because the joined "dup" follows x5 and y.
  EXPECT_EQ(static_cast<uint8_t>(records[5 * kWordRecordSize + 24]), 3);
  // 229 records with two words each and one record with three words fill the words file.
  EXPECT_EQ(TempDir::read(files.words).size(), (229 * 2 + 3) * kListWordSize);
}

TEST(WordListWriter, AFullLastBlockGetsItsEndEntry) {
  TempDir dir;
  std::map<std::string, std::vector<std::string>> lists;
  for (int i = 0; i < 110; ++i) lists["K" + std::to_string(100 + i)] = {"v"};
  size_t written = 0;
  std::string error;
  ASSERT_TRUE(writeWordLists(lists, {dir / "s", dir / "i", dir / "d"}, {65535, 20}, written, error));
  std::string sdx = TempDir::read(dir / "s");
  ASSERT_EQ(sdx.size(), 2 + 2 * kBlockEntrySize);
  // 110 records fill exactly one block, so a second entry "{zzzzz" closes it; '{' is 0x7B, which
  // sorts after every letter.
  EXPECT_EQ(sdx.substr(2 + kBlockEntrySize, 6), "{zzzzz");
}

// The engine reads what the writers wrote: synonyms, root families and the word search.
TEST(WordSearchFiles, TheEngineFindsTermsSynonymsAndFamilies) {
  TempDir dir;
  std::string error;
  WordIndexStats stats;
  ASSERT_TRUE(writeWordIndex({{"FRACTURE", {hit("820.8", 80), hit("813.41", 60)}},
                              {"FRACTURES", {hit("829.0", 70)}},
                              {"BROKEN", {hit("996.4", 50)}},
                              {"WRIST", {hit("813.41", 0, 60)}}},
                             dir.path(), stats, error));
  size_t written = 0;
  ASSERT_TRUE(writeWordLists({{"broken", {"fracture"}}}, {dir / "synonyms.sdx", dir / "synonyms.idx", dir / "synonyms.dat"},
                             {32767, 20}, written, error));
  // Each family list starts with its own word, as rootFamilies builds it, so that the engine can
  // skip it.
  ASSERT_TRUE(writeWordLists({{"FRACTURE", {"FRACTURE", "FRACTURES"}}, {"FRACTURES", {"FRACTURES", "FRACTURE"}}},
                             {dir / "roots_actual.idx", dir / "roots_actual.dat", dir / "roots_family.dat"}, {65535, 20},
                             written, error));
  kes::search::NoCatalog catalog;
  kes::search::DoSearchResults engine(dir.path().string() + "/", catalog);
  EXPECT_EQ(engine.findSynonyms("broken"), std::vector<std::string>{"FRACTURE"});
  std::string term = "fracture";
  // The engine leaves out the term's own entry and returns only FRACTURES.
  EXPECT_EQ(engine.findRootFamily(term), std::vector<std::string>{"FRACTURES"});

  std::string text = "broken wrist";
  std::vector<std::string> lines;
  ASSERT_GT(engine.search(31, text, lines, 1000), 0);
  ASSERT_EQ(engine.results().size(), 1u);
  // "broken" reaches FRACTURE through the synonym list, and 813.41 is the only code listed under
  // both FRACTURE and WRIST.
  EXPECT_EQ(engine.results()[0].code.ToText(), "813.41");
}

}  // namespace
}  // namespace kesdata::search
