#include "search/search_tree.h"

#include <gtest/gtest.h>

#include "search/testing/fixtures.h"
#include "temp_dir.h"
#include "recording_sink.h"

namespace kes::search {
namespace {

using testing::FakeCatalog;

class SearchTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [idx, dat] = testing::rangeFiles({
        {"00100", "01999", 1, 100, "Anesthesia"},
        {"A0021", "A0999", 0, 0, "Transportation Services"},
        {"99201", "99499", 900, 999, "Evaluation and Management"},
    });
    ranges.load(dir.write("ch_ranges.idx", idx).string(), dir.write("ch_ranges.dat", dat).string());
  }
  std::vector<std::string> listOf(const std::vector<PackedCode>& ranked) {
    TSearchTree tree(catalog, ranges);
    for (const auto& c : ranked) tree.add(c);
    std::vector<std::string> lines;
    tree.list(lines);
    return lines;
  }

  test::TempDir dir;
  FakeCatalog catalog;
  CodeRanges ranges;
};

PackedCode icd9(const char* t) { return PackedCode::FromTextAs(t, 2); }
PackedCode icd10(const char* t) { return PackedCode::FromTextAs(t, 16); }
PackedCode cpt(const char* t) { return PackedCode::FromText(t); }

TEST_F(SearchTreeTest, IcdCodesGroupUnderCategoryAndSubcategoryInRankOrderOfGroups) {
  catalog.descriptions = {{"250", "Diabetes mellitus\tDM"}, {"250.0", "Diabetes without complication"},
                          {"250.00", "Type II"},            {"250.01", "Type I\tshort"},
                          {"401", "Essential hypertension"}, {"401.9", "Unspecified"}};
  const std::string dm = "250^Diabetes mellitus", dm0 = "250.0^Diabetes without complication";
  std::vector<std::string> expected = {
      dm + "\n",
      dm0 + "~" + dm + "\n",
      "250.00^Type II~" + dm0 + "~" + dm + "\n",
      "250.01^Type I~" + dm0 + "~" + dm + "\n",
      "401^Essential hypertension\n",
      "401.9^Unspecified~401^Essential hypertension\n",
  };
  // A code passed twice is listed once.
  EXPECT_EQ(listOf({icd9("250.01"), icd9("401.9"), icd9("250.00"), icd9("401.9"), icd9("250.01")}), expected);
}

TEST_F(SearchTreeTest, MissingDescriptionsAndUntypedCodes) {
  catalog.descriptions = {{"401", "Essential hypertension"}};
  std::vector<std::string> expected = {
      "401^Essential hypertension\n",
      std::string(kNoDescription),                                 // 401.1 has none
      "401.9^Unspecified~401^Essential hypertension\n",  // its category chain is fine...
  };
  catalog.descriptions["401.9"] = "Unspecified";
  EXPECT_EQ(listOf({icd9("401.1"), icd9("401.9")}), expected);

  catalog.descriptions.erase("401");  // ... until the category lacks one
  EXPECT_EQ(listOf({icd9("401.9")}).back(), "401.9^Unspecified~" + std::string(kNoDescription) + "\n");
}

TEST_F(SearchTreeTest, CptAndHcpcsCodesGroupUnderRangesAndHeadings) {
  catalog.sequences = {{"99201", 900}, {"99211", 940}, {"99213", 950}, {"99214", 951}, {"70010", 600}};
  catalog.headings = {{"99213", "99211"}, {"99214", "99211"}};
  catalog.descriptions = {{"99211", "Office visit"}, {"99213", "Office visit 15\t35"},
                          {"99214", "Office visit 25"}, {"70010", "Myelography"},
                          {"A0021", "Ambulance outside state"}};
  const std::string em = "99201-99499^Evaluation and Management";
  std::vector<std::string> expected = {
      em + "\n",
      "99211^Office visit~" + em + "\n",
      "99213^Office visit 15~" + em + "\n",
      // The same heading again: each code gets a heading node of its own.
      "99211^Office visit~" + em + "\n",
      "99214^Office visit 25~" + em + "\n",
      "Unspecifed^range\n",
      "70010^Myelography~Unspecifed^range\n",
      "A0021-A0999^Transportation Services\n",
      "A0021^Ambulance outside state~A0021-A0999^Transportation Services\n",
  };
  EXPECT_EQ(listOf({cpt("99213"), cpt("70010"), cpt("99214"), cpt("A0021")}), expected);
}

TEST_F(SearchTreeTest, RangeLookup) {
  catalog.sequences = {{"00100", 1}, {"99499", 999}, {"99500", 1000}};
  EXPECT_EQ(ranges.rangeOf("00100", catalog), "00100-01999 Anesthesia");
  EXPECT_EQ(ranges.rangeOf("99499", catalog), "99201-99499 Evaluation and Management");  // last range
  EXPECT_EQ(ranges.rangeOf("99500", catalog), kUnspecifiedRange);
  EXPECT_EQ(ranges.rangeOf("A0999", catalog), "A0021-A0999 Transportation Services");
  EXPECT_EQ(ranges.rangeOf("A1000", catalog), kUnspecifiedRange);

  // Damaged files: a count beyond the file and a heading offset outside it.
  test::RecordingSink sink;
  std::string idx = dir.read(dir / "ch_ranges.idx");
  idx[0] = 100;
  idx[4 + 20] = '\x7f';
  CodeRanges damaged;
  damaged.load(dir.write("bad.idx", idx).string(), (dir / "ch_ranges.dat").string());
  ASSERT_EQ(damaged.ranges().size(), 3u);
  EXPECT_EQ(damaged.rangeOf("00100", catalog), "00100-01999 ");
  CodeRanges missing;
  missing.load((dir / "none.idx").string(), (dir / "none.dat").string());
  EXPECT_TRUE(missing.ranges().empty());
}

TEST_F(SearchTreeTest, Icd10SeventhCharacterPathsAndEqualCharacterSums) {
  catalog.descriptions = {{"S72", "Fracture of femur"}, {"S72.0", "Fracture of head and neck"},
                          {"S72.001", "Right femur"},
                          {"S72.001A", "Initial encounter"}, {"A01", "Typhoid"},
                          {"A01.0", "Typhoid fever"}, {"A01.01", "Meningitis"}, {"A01.10", "Other"}};
  catalog.absent = {"S72.00"};  // a level the book does not have
  std::vector<std::string> expected = {
      "S72^Fracture of femur \n",
      "S72.0^Fracture of head and neck ~S72^Fracture of femur \n",
      "S72.001^Right femur ~S72.0^Fracture of head and neck ~S72^Fracture of femur \n",
      "S72.001A^Initial encounter ~S72.001^Right femur ~S72^Fracture of femur \n",
  };
  EXPECT_EQ(listOf({icd10("S72.001A")}), expected);

  // A01.01 and A01.10 have equal character sums; both are listed.
  auto lines = listOf({icd10("A01.01"), icd10("A01.10")});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(0, 7), "A01.01^");
  EXPECT_EQ(lines[3].substr(0, 7), "A01.10^");
}

}  // namespace
}  // namespace kes::search
