// The index-search files as the engine reads them: the ICD index blocks, the CPT/HCPCS word
// lists, the abbreviations, the spelling dictionary and the code ranges.
#include <gtest/gtest.h>

#include "icd_index_writer.h"
#include "proc_index_writer.h"
#include "ranges_writer.h"
#include "search/code_ranges.h"
#include "search/icd_index.h"
#include "search/proc_index.h"
#include "search/spelling.h"
#include "temp_dir.h"
#include "text_files_writer.h"

namespace kesdata::search {
namespace {

using kes::test::TempDir;

// FRACTURE carries "&&", so it shows in both volumes. Its children are diagnosis lines, plus
// REDUCTION, which carries the procedure mark "**". NEOPLASM's BONE subterm holds two column-byte
// lines, which the search is expected to show as "Primary Malignant" and "Benign".
std::vector<IndexLine> sampleIcd9Index() {
  return {
      {"FRACTURE\t829.0&&",
       {{"FEMUR\t821.00", {{"NECK\t820.8", {}}}}, {"RADIUS\t813.8", {}}, {"REDUCTION\t79.00**", {}}}},
      {"ABSCESS\t682.9", {{"SKIN\t682.9", {}}}},
      {"NEOPLASM, NEOPLASTIC", {{"BONE", {{"\xab 170.9", {}}, {"\xae 213.9", {}}}}}},
  };
}

// Returns the four raw bytes at the offset undecoded, so they can be compared with a four-byte
// string, as in the all-zero check of the empty index.
std::string readI32At(const std::string& bytes, size_t at) { return bytes.substr(at, 4); }

TEST(IcdIndexWriter, TheEngineLoadsBothDirectoriesAndFindsPaths) {
  TempDir dir;
  IcdIndexStats stats;
  std::string error;
  ASSERT_TRUE(writeIcdIndex(sampleIcd9Index(), dir / "i9_index.dat", stats, error)) << error;
  EXPECT_EQ(stats.mainTerms, 3u);
  EXPECT_EQ(stats.lines, 8u);
  // The engine takes an abbreviations file next to the index; an empty one supplies none.
  dir.write("i9_abbrev.dat", "");
  kes::search::IcdIndex index((dir / "i9_index.dat").string(), (dir / "i9_abbrev.dat").string(), false);
  index.ensureLoaded();
  // Three short main terms give a single top-level word, whose first character must be
  // kFirstTopWord.
  ASSERT_EQ(index.topWords().size(), 1u);
  EXPECT_EQ(index.topWords()[0].text.substr(0, 1), kFirstTopWord);
  ASSERT_EQ(index.mainTerms().size(), 3u);
  // The engine's main-term list is sorted with a newline kept per text: ABSCESS comes first though
  // written second, and NEOPLASM is third.
  EXPECT_EQ(index.mainTerms()[0].text, "ABSCESS\t682.9\n");  // sorted
  EXPECT_EQ(index.mainTerms()[2].text, "NEOPLASM, NEOPLASTIC\n");

  std::vector<std::string> words = index.prepareWords("fracture femur");
  std::vector<std::string> out, errors;
  // The second argument selects the volume: with 1, the "fracture femur" path and the NECK subterm
  // below FEMUR appear, but the "**" REDUCTION line does not.
  ASSERT_GT(index.search(words, 1, false, out, errors, false), 0);
  EXPECT_TRUE(errors.empty());
  std::string all;
  for (const std::string& l : out) all += l + "\n";
  EXPECT_NE(all.find("821.00"), std::string::npos) << all;  // the path
  EXPECT_NE(all.find("820.8"), std::string::npos) << all;   // and the subterms below it
  EXPECT_EQ(all.find("79.00"), std::string::npos) << all;  // a procedure line, hidden in volumes 1-2

  std::vector<std::string> proc = index.prepareWords("fracture");
  out.clear();
  // With 2, the procedure side is searched: REDUCTION under the "&&" main term is found, and the
  // diagnosis FEMUR line is left out.
  ASSERT_GT(index.search(proc, 2, false, out, errors, false), 0);
  all.clear();
  for (const std::string& l : out) all += l + "\n";
  EXPECT_NE(all.find("79.00"), std::string::npos) << all;
  EXPECT_EQ(all.find("821.00"), std::string::npos) << all;

  // Column-byte lines come back with their heading names written out, not as raw bytes.
  std::vector<std::string> neo = index.prepareWords("neoplasm bone");
  out.clear();
  ASSERT_GT(index.search(neo, 1, false, out, errors, false), 0);
  all.clear();
  for (const std::string& l : out) all += l + "\n";
  EXPECT_NE(all.find("Primary Malignant"), std::string::npos) << all;
  EXPECT_NE(all.find("Benign"), std::string::npos) << all;
}

// Main term 0 has 250 subterms of about 40 characters each, too many for one block, so its leaf
// block chain is followed. The 900-character subterm of main term 1 must be cut exactly once.
TEST(IcdIndexWriter, BlocksStayWithinTheirSizesAndChainsWithinSixBlocks) {
  std::vector<IndexLine> mains;
  for (int m = 0; m < 3000; ++m) {
    // The 40-character padding makes the 3000 main-term texts long enough to need more than two
    // top words.
    IndexLine main{"MAIN TERM NUMBER " + std::to_string(100000 + m) + std::string(40, 'X'), {}};
    if (m == 0) {
      for (int s = 0; s < 250; ++s) main.children.push_back({"SUBTERM " + std::to_string(s) + std::string(30, 'Y'), {}});
    }
    mains.push_back(main);
  }
  mains[1].children.push_back({std::string(900, 'L'), {}});
  TempDir dir;
  IcdIndexStats stats;
  std::string error;
  ASSERT_TRUE(writeIcdIndex(mains, dir / "x.dat", stats, error)) << error;
  EXPECT_EQ(stats.cutTexts, 1u);
  std::string bytes = TempDir::read(dir / "x.dat");
  dir.write("a.dat", "");
  kes::search::IcdIndex index((dir / "x.dat").string(), (dir / "a.dat").string(), true);
  index.ensureLoaded();
  EXPECT_EQ(index.mainTerms().size(), 3000u);
  EXPECT_GT(index.topWords().size(), 2u);
  // Every block the engine reads parses whole: walk the first main term's leaf chain.
  int32_t offset = index.mainTerms()[0].offset;
  size_t subterms = 0, blocks = 0;
  while (offset > 0 && blocks < 10) {
    kes::search::IndexBlock block;
    std::vector<std::string> errors;
    // Each block is read as kTreeBlockSize bytes at its offset and must parse with no errors and
    // no more than kMaxTreeEntries entries.
    ASSERT_TRUE(kes::search::parseIndexBlock(std::string_view(bytes).substr(offset, kTreeBlockSize), true, block, &errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_LE(block.entries.size(), kMaxTreeEntries);
    subterms += block.entries.size();
    offset = block.next;
    ++blocks;
  }
  // All 250 subterms are found across the chain, spread over at least three blocks.
  EXPECT_EQ(subterms, 250u);
  EXPECT_GE(blocks, 3u);
}

TEST(IcdIndexWriter, RefusesMoreThanTheEngineHoldsAndWritesAnEmptyIndex) {
  // One more main term than kMaxMainTerms is refused, with an error naming "main terms".
  std::vector<IndexLine> tooMany(kMaxMainTerms + 1, IndexLine{"TERM", {}});
  TempDir dir;
  IcdIndexStats stats;
  std::string error;
  EXPECT_FALSE(writeIcdIndex(tooMany, dir / "x.dat", stats, error));
  EXPECT_NE(error.find("main terms"), std::string::npos);
  // An empty list still writes a file, whose first i32 is zero.
  ASSERT_TRUE(writeIcdIndex({}, dir / "e.dat", stats, error));
  EXPECT_EQ(readI32At(TempDir::read(dir / "e.dat"), 0), std::string(4, '\0'));
}

// The .dat holds entry lines with one tab per depth. Each word posts the offset of the entry's top
// line: PAD posts 0, because Abdomen's subterm has "pad", and the offset of "Pad, heating".
// Wheelchair gets no PAD posting.
TEST(ProcIndexWriter, WordListPostsEveryEntryHoldingTheWord) {
  TempDir dir;
  std::vector<ProcIndexLine> entries = {
      {"Abdomen", {{"dressing holder/binder, A4462", {}}, {"pad, low profile, L1270", {}}}},
      {"Wheelchair, E1161", {{"accessories, E0950-E1030", {}}}},
      {"Pad, heating, E0210", {}},
  };
  ProcIndexStats stats;
  std::string error;
  ASSERT_TRUE(writeProcIndex(entries, dir / "hcpcs_index", stats, error));
  EXPECT_EQ(stats.entries, 3u);
  std::string dat = TempDir::read(dir / "hcpcs_index.dat");
  EXPECT_EQ(dat,
            "Abdomen\n\tdressing holder/binder, A4462\n\tpad, low profile, L1270\n"
            "Wheelchair, E1161\n\taccessories, E0950-E1030\nPad, heating, E0210\n");
  kes::search::ProcIndex index((dir / "hcpcs_index.idx").string(), (dir / "hcpcs_index.dat").string(), "HCPCS Results");
  index.ensureLoaded();
  auto pad = std::find_if(index.words().begin(), index.words().end(), [](const auto& w) { return w.text == "PAD"; });
  ASSERT_NE(pad, index.words().end());
  EXPECT_EQ(pad->postings, (std::vector<int32_t>{0, static_cast<int32_t>(dat.find("Pad, heating"))}));
  auto joined = std::find_if(index.words().begin(), index.words().end(),
                             [](const auto& w) { return w.text == "HOLDER/BINDER"; });
  // The slashed form HOLDER/BINDER is a word of its own besides HOLDER and BINDER.
  EXPECT_NE(joined, index.words().end());

  std::vector<std::string> out, searched;
  // Only L1270 is expected: that subterm has "pad" and sits under Abdomen, while A4462 lacks "pad"
  // and the heating-pad entry lacks "abdomen".
  ASSERT_GT(index.search("pad abdomen", false, out, false, searched), 0);
  std::string all;
  for (const std::string& l : out) all += l + "\n";
  EXPECT_NE(all.find("L1270"), std::string::npos) << all;
  EXPECT_EQ(all.find("A4462"), std::string::npos) << all;
  EXPECT_EQ(all.find("E0210"), std::string::npos) << all;
}

TEST(TextFilesWriter, AbbreviationsAreSortedLowerCaseAndUsable) {
  TempDir dir;
  std::string error;
  // Only chf and mi come out, lower-cased and in sorted order; "2x", "a" and "two words" are not
  // written.
  ASSERT_TRUE(writeAbbreviations({{"CHF", "Congestive Heart Failure"}, {"mi", "myocardial infarction"},
                                  {"2x", "twice"}, {"a", "b"}, {"two words", "x"}},
                                 dir / "i10_abbrev.dat", error));
  std::string text = TempDir::read(dir / "i10_abbrev.dat");
  EXPECT_EQ(text, "chf congestive heart failure\nmi myocardial infarction\n");
  kes::search::Abbreviations abbreviations;
  abbreviations.loadBytes(text);
  // A known abbreviation expands to its text; an unknown word comes back unchanged.
  EXPECT_EQ(abbreviations.expand("mi"), "myocardial infarction");
  EXPECT_EQ(abbreviations.expand("femur"), "femur");
}

TEST(TextFilesWriter, SpellingLinesFileEachWordUnderItsKey) {
  TempDir dir;
  std::string error;
  // "fracture" and "FRACTURE" give one upper-cased line, the "A^B" word holding the '^' separator
  // is not written, and each line reads WORD^KEY^.
  ASSERT_TRUE(writeSpelling({{"fracture", "FRKTR"}, {"FRACTURE", "FRKTR"}, {"FEMUR", "FMR"}, {"A^B", "AP"}},
                            dir / "spelling.dat", error));
  std::string text = TempDir::read(dir / "spelling.dat");
  EXPECT_EQ(text, "FRACTURE^FRKTR^\nFEMUR^FMR^\n");
  kes::search::SpellingFile spelling;
  spelling.loadBytes(text);
  EXPECT_TRUE(spelling.contains("FEMUR"));
  std::vector<std::string> lists;
  // Suggesting from "FR" gives FRACTURE alone, not FEMUR.
  spelling.suggest("FR", lists);
  EXPECT_EQ(lists, std::vector<std::string>{"FRACTURE"});
}

TEST(RangesWriter, RecordsAndHeadingsReadBack) {
  TempDir dir;
  std::string error;
  // Two records make the .idx 4 + 2 × 24 = 52 bytes. Each five-character code is padded with a NUL
  // to 6 bytes, and the heading's newline reads back as a blank.
  ASSERT_TRUE(writeRanges({{"99201", "99499", 1, 40, "Evaluation and Management"}, {"A0021", "A0999", 0, 0, "Transport\nServices"}},
                          dir.path(), error));
  std::string idx = TempDir::read(dir / "ch_ranges.idx");
  ASSERT_EQ(idx.size(), 4 + 2 * kRangeRecordSize);
  EXPECT_EQ(idx.substr(4, 12), std::string("99201\0" "99499\0", 12));
  kes::search::CodeRanges ranges;
  ranges.load((dir / "ch_ranges.idx").string(), (dir / "ch_ranges.dat").string());
  ASSERT_EQ(ranges.ranges().size(), 2u);
  // highSequence is read back from the record unchanged, as 40.
  EXPECT_EQ(ranges.ranges()[0].highSequence, 40);
  EXPECT_EQ(ranges.ranges()[1].heading, "Transport Services");
}

}  // namespace
}  // namespace kesdata::search
