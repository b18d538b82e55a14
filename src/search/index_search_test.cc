#include "search/index_search.h"

#include <gtest/gtest.h>

#include "recording_sink.h"
#include "search/result_line.h"
#include "search/testing/index_fixtures.h"
#include "temp_dir.h"

namespace kes::search {
namespace {

using testing::EntrySpec;
using testing::IndexFileBuilder;
using Lines = std::vector<std::string>;

class IcdIndexSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IndexFileBuilder b;
    const int32_t top = b.reserve(kDirectoryBlockSize);
    const int32_t termsA = b.reserve(kDirectoryBlockSize), termsF = b.reserve(kDirectoryBlockSize),
                  termsN = b.reserve(kDirectoryBlockSize);
    const int32_t fracture = b.reserve(kTreeBlockSize), femur = b.reserve(kTreeBlockSize),
                  fixation = b.reserve(kTreeBlockSize), neoplasm = b.reserve(kTreeBlockSize),
                  fractureMore = b.reserve(kTreeBlockSize), frohlich = b.reserve(kTreeBlockSize);
    b.setTop(top);
    b.put(top, 0, 0, {{"A\n", termsA}, {"F\n", termsF}, {"N\n", termsN}});
    b.put(termsA, 0, 0, {{"Abscess\n", 0}});
    b.put(termsF, 0, 0,
          {{"Fixation**\n", fixation}, {"Fracture\n", fracture}, {"Fragility\n", 0}, {"FR\xD6HLICH'S\t253.8\n", frohlich}});
    b.put(frohlich, 0, 0, {{"DYSTROPHY SCH\xDCLLER\t277.89\n", 0}});
    b.put(termsN, 0, 0, {{"Neoplasm\n", neoplasm}, {"N\xC4GELI-SCH\xDCLLER\t757.39\n", 0}});
    b.put(fracture, 0, fractureMore, {{"FEMUR\t821.00\n", femur}, {"HIP\t820.8\n", 0}});
    b.put(fractureMore, 0, 0, {{"SKULL\t803.00\n", 0}, {"OPEN&&\t79.36\n", 0}});
    b.put(femur, 0, 0, {{"NECK\t820.8\n", 0}, {"SHAFT\t821.01\n", 0}, {"PINNING\t79.15**\n", 0}});
    b.put(fixation, 0, 0, {{"FEMUR\t79.05**\n", 0}, {"HIP\t820.8\n", 0}});
    b.put(neoplasm, 0, 0, {{"\xab 140.9\xac 196.0\n", 0}});
    dir.write("i9_index.dat", b.bytes());
    dir.write("i9_abbrev.dat", "fx fracture\nab\nfem femur\n");
    index = b.bytes();
  }
  std::pair<int, Lines> run(std::string query, uint32_t type = CT_ICD9_VOL12, bool countOnly = false) {
    CIFSearch search(dir.path().string() + "/");
    Lines lines;
    int count = search.search(query, type, countOnly, &lines);
    lastText = query;
    return {count, lines};
  }

  test::TempDir dir;
  test::RecordingSink sink;
  std::string index, lastText;
};

TEST_F(IcdIndexSearchTest, MainTermListsItsWholeSubtree) {
  auto [count, lines] = run("fracture");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(lastText, "FRACTURE");
  EXPECT_EQ(lines, (Lines{"PROCEED", "0|ICD9 Vol 1-2 Results| ", "0|-----|Click on [+] for subterms",
                          "0|-----|Fracture", "1|821.00|FEMUR ", "2|820.8|NECK ", "2|821.01|SHAFT ",
                          "1|820.8|HIP ", "1|803.00|SKULL ", "1|79.36|OPEN "}));
  // Count-only mode gives the count and no result lines.
  EXPECT_EQ(run("fracture", CT_ICD9_VOL12, true), (std::pair<int, Lines>{2, {"PROCEED"}}));
}

TEST_F(IcdIndexSearchTest, SecondWordExtendsThePath) {
  auto [count, lines] = run("fracture femur");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(lines, (Lines{"PROCEED", "0|ICD9 Vol 1-2 Results| ", "0|-----|Click on [+] for subterms",
                          "0|-----|Fracture", "0|821.00| FEMUR ", "1|820.8|NECK ", "1|821.01|SHAFT "}));
  // A word in a later leaf block of the chain is found too; an abbreviation is searched as its
  // expansion and repeated words are searched once.
  std::tie(count, lines) = run("fx skull fracture");
  EXPECT_EQ(lastText, "FRACTURE SKULL");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(lines[4], "0|803.00| SKULL ");
}

TEST_F(IcdIndexSearchTest, VolumesAndMarks) {
  // Volume 3 keeps "**" paths and subtree lines, without the marks.
  EXPECT_EQ(run("fixation", CT_ICD9_VOL3).second,
            (Lines{"PROCEED", "0|ICD9 Vol 3 Results| ", "0|-----|Click on [+] for subterms", "0|-----|Fixation",
                   "1|79.05|FEMUR "}));
  // Volumes 1-2 drop the "**" main term: no results, just the heading.
  EXPECT_EQ(run("fixation"), (std::pair<int, Lines>{0, {"PROCEED", "0|ICD9 Vol 1-2 Results| "}}));
  // Column-heading bytes become their labels.
  EXPECT_EQ(run("neoplasm").second.back(), "1|196.0| Primary Malignant Secondary Malignant ");
}

TEST_F(IcdIndexSearchTest, AccentedTermsAreFoundWithAndWithoutTheirAccents) {
  const Lines expected = {"PROCEED", "0|ICD9 Vol 1-2 Results| ", "0|-----|Click on [+] for subterms",
                          "0|253.8|FR\xD6HLICH'S ", "0|277.89| DYSTROPHY SCH\xDCLLER "};
  for (const char* query : {"frohlich schuller", "fr\xF6hlich sch\xFCller", "FR\xD6HLICH SCHULLER"})
    EXPECT_EQ(run(query).second, expected) << query;
  // A hyphenated eponym with accents is typed with its hyphen; the book places it by its
  // bytes, after every plain main term of its letter.
  for (const char* query : {"N\xE4geli-Sch\xFCller", "nageli-schuller"})
    EXPECT_EQ(run(query).second.back(), "0|757.39|N\xC4GELI-SCH\xDCLLER ") << query;
}

TEST_F(IcdIndexSearchTest, QueryPreparationAndBadInput) {
  EXPECT_EQ(run("of the"), (std::pair<int, Lines>{0, {"PROCEED"}}));
  EXPECT_EQ(lastText, "");
  EXPECT_EQ(run("fracture", 3), (std::pair<int, Lines>{0, {std::string(kNoSearchMode)}}));
  // A fifth word is neither searched nor returned.
  run("fracture femur hip neck shaft");
  EXPECT_EQ(lastText, "FRACTURE FEMUR HIP NECK");

  // Damaged blocks: faults come first, the search goes on.
  std::string damaged = index;
  const size_t fractureBlock = 4 + 4 * kDirectoryBlockSize;
  damaged[fractureBlock] = static_cast<char>(120);  // more than 101 entries
  dir.write("i9_index.dat", damaged);
  auto [count, lines] = run("fracture femur");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(lines, (Lines{"PROCEED", "ERROR^Too many entries in index block", "0|ICD9 Vol 1-2 Results| ",
                          "0|-----|Click on [+] for subterms", "0|-----|Fracture"}));

  damaged = index;
  damaged[4 + 4 * kDirectoryBlockSize + 8] = '\x7f';  // the first entry length of the fracture tree
  damaged[4 + 4 * kDirectoryBlockSize + 9] = '\x7f';
  dir.write("i9_index.dat", damaged);
  EXPECT_EQ(run("fracture femur").second[1], "ERROR^Entry table fault");

  // A header or chain pointing outside the file leaves an empty index.
  damaged = index;
  damaged[3] = '\x7f';
  dir.write("i9_index.dat", damaged);
  EXPECT_EQ(run("fracture").first, 0);
  dir.write("i9_index.dat", "");
  EXPECT_EQ(run("fracture").first, 0);
}

TEST(IndexTexts, CleanupAndResultLines) {
  std::vector<std::string> errors;
  EXPECT_EQ(cleanIndexText("Plain, text.\n", true, &errors), "Plain, text.\n");  // no high bytes: untouched
  EXPECT_EQ(cleanIndexText("Drug,\xb3\x99 x", true, &errors), "DrugTheraputic Use or Adverse Effect x");
  // Accented letters are letters: such a text is left as plain text is (a hyphenated eponym
  // keeps its hyphen, so the query typed with it still matches); beside a column byte they stay.
  EXPECT_EQ(cleanIndexText("BROWN-S\xC9QUARD (syndrome)", true, &errors), "BROWN-S\xC9QUARD (syndrome)");
  EXPECT_EQ(cleanIndexText("SJ\xD6GREN (x)\xab", true, &errors), "SJ\xD6GREN xPrimary Malignant");
  EXPECT_EQ(cleanIndexText("\xb1(a)", false, &errors), "Poisoning (See also E-codes index)(a)");
  EXPECT_TRUE(errors.empty());
  cleanIndexText(std::string(701, 'a') + "\x80", true, &errors);
  EXPECT_EQ(errors, Lines{"ERROR^Length too long!"});
  errors.clear();
  cleanIndexText(std::string(100, '\xab'), false, &errors);
  EXPECT_EQ(errors, (Lines{"ERROR^Expansion exceeds memory limits", "ERROR^Length exceeded at end!"}));

  EXPECT_EQ(formatResultLine(0, "Fracture, femur\t821.00", false), "0|821.00|Fracture, femur ");
  EXPECT_EQ(formatResultLine(2, "closed 820.8 or 821.00", false), "2|821.00|closed or ");
  EXPECT_EQ(formatResultLine(1, "see-also,821.00", true), "1|821.00|see-also,");
  EXPECT_EQ(formatResultLine(1, "see-also,821.00", false), "1|-----|see-also,821.00");
  EXPECT_EQ(formatResultLine(kHeadingLevel, "CPT Results", false), "0|CPT Results| ");
}

class ProcIndexSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string fracture =
        "Fracture\n\tFemur\n\t\tOpen Treatment\t27506\n\t\tClosed Treatment\t27500\n\tRadius\n"
        "\t\tOpen Treatment\t25515\n";
    const std::string repair = "Repair\n\tHernia\n\t\tInguinal\t49505\n";
    dir.write("cpt_index.dat", fracture + repair);
    const int32_t r = static_cast<int32_t>(fracture.size());
    std::string idx;
    const std::vector<std::pair<std::string, std::vector<int32_t>>> words = {
        {"CLOSED", {0}}, {"FEMUR", {0}}, {"FRACTURE", {0}}, {"HERNIA", {r}}, {"INGUINAL", {r}},
        {"OPEN", {0}},   {"OPENING", {0}}, {"RADIUS", {0}}, {"REPAIR", {r}}, {"TREATMENT", {0}}};
    testing::putI16(idx, static_cast<int>(words.size()));
    for (const auto& [w, postings] : words) {
      idx += w + " ";
      testing::putI16(idx, static_cast<int>(postings.size()));
      for (int32_t p : postings) testing::putI32(idx, p);
    }
    wordList = dir.write("cpt_index.idx", idx).string();
  }
  std::pair<int, Lines> run(std::string query, bool countOnly = false) {
    CIFSearch search(dir.path().string() + "/");
    Lines lines;
    int count = search.search(query, CT_CPT, countOnly, &lines);
    lastText = query;
    return {count, lines};
  }

  test::TempDir dir;
  test::RecordingSink sink;
  std::string wordList, lastText;
};

TEST_F(ProcIndexSearchTest, KeepsOnlyPathsHoldingEveryWord) {
  EXPECT_EQ(run("fracture \"femur\""),
            (std::pair<int, Lines>{4, {"PROCEED", "0|CPT Results| ", "0|-----|Fracture", "1|-----|Femur",
                                       "2|27506|Open Treatment ", "2|27500|Closed Treatment "}}));
  EXPECT_EQ(lastText, "FRACTURE FEMUR");
  // A sibling branch without the word disappears; OPEN and OPENING both post the entry.
  auto [count, lines] = run("open");
  EXPECT_EQ(count, 10);
  EXPECT_EQ(Lines(lines.begin() + 2, lines.begin() + 7),
            (Lines{"0|-----|Fracture", "1|-----|Femur", "2|27506|Open Treatment ", "1|-----|Radius",
                   "2|25515|Open Treatment "}));
  EXPECT_EQ(run("fracture femur", true), (std::pair<int, Lines>{2, {"PROCEED"}}));
}

TEST_F(ProcIndexSearchTest, NothingFound) {
  const std::pair<int, Lines> none = {0, {"PROCEED", std::string(kNoIndexTerms)}};
  EXPECT_EQ(run("hernia fracture"), none);
  EXPECT_EQ(run("a b c d e f"), none);  // six words
  EXPECT_EQ(run("fracture femur open treatment closed radius"), none);
  EXPECT_EQ(run("zebra"), none);

  // A damaged word list (count beyond the file, postings outside the text file).
  std::string idx = test::TempDir::read(wordList);
  idx[0] = '\x7f';
  idx.resize(idx.size() - 3);
  dir.write("cpt_index.idx", idx);
  EXPECT_EQ(run("repair").first, 3);

  std::filesystem::remove(dir / "cpt_index.dat");
  EXPECT_EQ(run("fracture").first, 0);
  EXPECT_EQ(sink.shown.back().text, "Unable to open " + (dir / "cpt_index.dat").string());
}

}  // namespace
}  // namespace kes::search
