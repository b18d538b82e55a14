#include "search/search_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "search/line_tree.h"
#include "search/search_file.h"
#include "search/search_file_maker.h"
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
  // The lines of a tree of the ranked codes; the same tree over code numbers, made from the
  // search file of these codes, must list the same lines.
  std::vector<std::string> listOf(const std::vector<PackedCode>& ranked) {
    TSearchTree tree(catalog, ranges);
    for (const auto& c : ranked) tree.add(c);
    std::vector<std::string> lines;
    tree.list(lines);
    EXPECT_EQ(linesOverNumbers(ranked, lines), lines);
    return lines;
  }
  // `general` where a code cannot be placed over numbers (the engine then groups that way).
  std::vector<std::string> linesOverNumbers(const std::vector<PackedCode>& ranked,
                                            const std::vector<std::string>& general) {
    std::vector<HitRecord> hits;
    for (const auto& c : ranked) hits.push_back({c, 1, 0, 0, 0});
    dir.write(std::string(kSearchFileName), makeSearchFile({hits}, {}, catalog, ranges, 0));
    SearchFile file(dir.path().string() + "/", 1, 0);
    EXPECT_TRUE(file.usable());
    LineTree tree(file);
    for (const auto& c : ranked)
      if (!tree.add(static_cast<uint32_t>(file.numberOf(c)))) return general;
    std::vector<std::string_view> views;
    LineArena arena;
    tree.list(views, arena);
    return {views.begin(), views.end()};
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

TEST_F(SearchTreeTest, ACptCodeJoinsTheRangeNodeOfItsHeadingWithThatRangesLine) {
  // 15000 lies in the first range, but its heading is the first code of the second range,
  // whose node is already there: it is listed under that range, with that range's text.
  auto [idx, dat] = testing::rangeFiles({{"10000", "19999", 1, 100, "Surgery A"}, {"20000", "29999", 101, 200, "Surgery B"}});
  ranges.load(dir.write("two.idx", idx).string(), dir.write("two.dat", dat).string());
  catalog.sequences = {{"10000", 1}, {"15000", 50}, {"20000", 101}, {"20010", 102}};
  catalog.headings = {{"15000", "20000"}, {"20010", "20000"}};
  catalog.descriptions = {{"15000", "Graft"}, {"20000", "Incision"}, {"20010", "Incision deep"}};
  const std::vector<std::string> expected = {
      "20000-29999^Surgery B\n",
      "20000^Incision~20000-29999^Surgery B\n",
      "15000^Graft~20000-29999^Surgery B\n",
      "20010^Incision deep~20000-29999^Surgery B\n",
  };
  EXPECT_EQ(listOf({cpt("20000"), cpt("15000"), cpt("20010")}), expected);
}

TEST_F(SearchTreeTest, CodesUnderADamagedDottedHeadingAreAllListed) {
  // A dotted heading is kept once among the range's children; the second code under it stays
  // directly under the range rather than being lost.
  catalog.sequences = {{"99201", 900}, {"99213", 950}, {"99214", 951}};
  catalog.headings = {{"99213", "992.1"}, {"99214", "992.1"}};
  catalog.descriptions = {{"99213", "Office visit 15"}, {"99214", "Office visit 25"}, {"992.1", "Heat"}};
  const std::string em = "99201-99499^Evaluation and Management";
  std::vector<std::string> expected = {
      em + "\n",
      "992.1^Heat~" + std::string(kNoDescription) + "\n",
      "99213^Office visit 15~" + em + "\n",
      "99214^Office visit 25~" + em + "\n",
  };
  EXPECT_EQ(listOf({cpt("99213"), cpt("99214")}), expected);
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

TEST_F(SearchTreeTest, Icd10SeventhCharacterPathsAndCategoriesSharedWhateverTheOrder) {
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

  // A01.01 and A01.10 have equal character sums; each is listed under its own parent (A01.1
  // has no description here).
  auto lines = listOf({icd10("A01.10"), icd10("A01.01")});
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2].substr(0, 7), "A01.01^");
  EXPECT_EQ(lines[3], kNoDescription);
  EXPECT_EQ(lines[4].substr(0, 7), "A01.10^");

  // Codes ending in a letter or a digit, in any order, share their category: every level once,
  // in book order (S72.00 is no code of this book: no path has it).
  catalog.descriptions.insert({{"S72.002", "Left femur"}, {"S72.002A", "Initial left"}, {"S72.001D", "Subsequent"},
                               {"S72.1", "Pertrochanteric"}, {"S72.10", "Unspecified trochanteric"}});
  lines = listOf({icd10("S72.001D"), icd10("S72.002A"), icd10("S72.10"), icd10("S72.001"), icd10("S72.001A"),
                  icd10("S72.002"), icd10("S72.1")});
  std::vector<std::string> codes;
  for (const std::string& line : lines) codes.push_back(line.substr(0, line.find('^')));
  EXPECT_EQ(codes, (std::vector<std::string>{"S72", "S72.0", "S72.001", "S72.001A", "S72.001D", "S72.002",
                                             "S72.002A", "S72.1", "S72.10"}));
}

TEST_F(SearchTreeTest, SiblingsListInBookOrderUnderTheirOwnParents) {
  // Character sums put E11.3311 between E11.3212 and E11.3213 and a code could be walked into
  // its cousin's subcategory; each code lists under its own parent, parents before children.
  catalog.descriptions = {{"E11", "Type 2"},           {"E11.3", "Ophthalmic"},      {"E11.32", "Mild"},
                          {"E11.321", "Mild, edema"},  {"E11.3211", "Right"},        {"E11.3212", "Left"},
                          {"E11.3213", "Bilateral"},   {"E11.33", "Moderate"},       {"E11.331", "Moderate, edema"},
                          {"E11.3311", "Right eye"},   {"E11.6", "Other"},           {"E11.64", "Hypoglycemia"},
                          {"E11.649", "Without coma"}, {"E11.62", "Skin"},           {"E11.621", "Foot ulcer"},
                          {"R50", "Fever"},            {"R50.8", "Other fever"},     {"R50.81", "Elsewhere"},
                          {"R50.9", "Unspecified"}};
  auto lines = listOf({icd10("E11.3211"), icd10("E11.621"), icd10("R50.81"), icd10("E11.3212"), icd10("E11.3311"),
                       icd10("E11.649"), icd10("E11.3213"), icd10("R50.9"), icd10("R50.8")});
  std::vector<std::string> codes;
  for (const std::string& line : lines) codes.push_back(line.substr(0, line.find('^')));
  EXPECT_EQ(codes, (std::vector<std::string>{"E11", "E11.3", "E11.32", "E11.321", "E11.3211", "E11.3212", "E11.3213",
                                             "E11.33", "E11.331", "E11.3311", "E11.6", "E11.62", "E11.621", "E11.64",
                                             "E11.649", "R50", "R50.8", "R50.81", "R50.9"}));
}

TEST_F(SearchTreeTest, DamagedSlotsAreRefusedOrReadInsideTheFile) {
  catalog.descriptions = {{"250", "Diabetes mellitus"}, {"250.0", "Without complication"}, {"250.00", "Type II"},
                          {"401", "Essential hypertension"}, {"401.9", "Unspecified"}};
  const std::vector<PackedCode> ranked = {icd9("250.00"), icd9("401.9"), icd9("250.0")};
  std::vector<HitRecord> hits;
  for (const auto& c : ranked) hits.push_back({c, 1, 0, 0, 0});
  const std::string whole = makeSearchFile({hits}, {}, catalog, ranges, 0);
  const uint32_t codes = loadU32(reinterpret_cast<const unsigned char*>(whole.data()) + 8);
  const uint32_t rangeCount = loadU32(reinterpret_cast<const unsigned char*>(whole.data()) + 24);
  const uint32_t lineBytes = loadU32(reinterpret_cast<const unsigned char*>(whole.data()) + 28);
  const size_t slots = whole.size() - lineBytes - rangeCount * kRangeEntrySize - codes * kSlotSize;
  // Level counts past a slot, ranks past the codes, lines past the file, a kind that says
  // nothing: each slot of the file damaged in turn.
  const std::vector<std::pair<size_t, std::string>> damages = {
      {0, "\x09"}, {1, "\x07"}, {4, "\xff\xff\xff\xff"}, {8, "\xff\xff\xff\x7f"}, {12, "\xff\xff"}, {0, "\x00"}};
  for (uint32_t code = 0; code < codes; ++code)
    for (const auto& [at, bytes] : damages) {
      std::string file = whole;
      file.replace(slots + code * kSlotSize + at, bytes.size(), bytes);
      dir.write(std::string(kSearchFileName), file);
      SearchFile damaged(dir.path().string() + "/", 1, 0);
      ASSERT_TRUE(damaged.usable());
      LineTree tree(damaged);
      bool placed = true;
      for (const auto& c : ranked) placed = placed && tree.add(static_cast<uint32_t>(damaged.numberOf(c)));
      if (!placed) continue;  // the engine then groups by the general tree
      std::vector<std::string_view> views;
      LineArena arena;
      tree.list(views, arena);
      for (std::string_view line : views) EXPECT_LE(std::string(line).size(), lineBytes);  // read, in the file
    }
}

// Knows codes by their bytes, as the master store does: a path code that only reads back to
// the right text (stray bits past its last character, say) finds nothing here.
class ByteCatalog final : public CodeCatalog {
 public:
  void describe(const PackedCode& code, std::string text) { descriptions_[code.bytes()] = std::move(text); }
  void drop(const PackedCode& code) { absent_.insert(code.bytes()); }
  std::optional<std::string> descriptionRecord(const PackedCode& code) const override {
    auto it = descriptions_.find(code.bytes());
    if (it == descriptions_.end()) return std::nullopt;
    return it->second;
  }
  bool contains(const PackedCode& code) const override { return !absent_.count(code.bytes()); }
  std::optional<std::string> enclosingHeading(std::string_view) const override { return std::nullopt; }
  uint32_t cptSequence(std::string_view) const override { return 0; }

 private:
  std::map<std::array<uint8_t, 6>, std::string> descriptions_;
  std::set<std::array<uint8_t, 6>> absent_;
};

TEST_F(SearchTreeTest, PathLevelsAreTheCodesTheirTextsRead) {
  ByteCatalog bytes;
  for (const char* t : {"S72", "S72.0", "S72.001", "S72.001A", "E11", "E11.6", "E11.65", "250", "250.0", "250.01"})
    bytes.describe(t[0] == '2' ? icd9(t) : icd10(t), t);
  bytes.drop(icd10("S72.00"));
  TSearchTree tree(bytes, ranges);
  for (const PackedCode& code : {icd10("S72.001A"), icd10("E11.65"), icd9("250.01")}) tree.add(code);
  std::vector<std::string> lines;
  tree.list(lines);
  const std::vector<std::string> expected = {
      "S72^S72 \n",
      "S72.0^S72.0 ~S72^S72 \n",
      "S72.001^S72.001 ~S72.0^S72.0 ~S72^S72 \n",
      "S72.001A^S72.001A ~S72.001^S72.001 ~S72^S72 \n",
      "E11^E11 \n",
      "E11.6^E11.6 ~E11^E11 \n",
      "E11.65^E11.65 ~E11.6^E11.6 ~E11^E11 \n",
      "250^250\n",
      "250.0^250.0~250^250\n",
      "250.01^250.01~250.0^250.0~250^250\n",
  };
  EXPECT_EQ(lines, expected);
}

// Many groups, each listed with codes between its own parent lines, twice through one cache
// (the second time every description and parent part comes from it): every line carries its
// own parents.
TEST_F(SearchTreeTest, EveryLineCarriesItsOwnParentsThroughASharedCache) {
  std::vector<PackedCode> ranked;
  std::vector<std::string> expected;
  for (int category = 100; category < 700; ++category) {
    const std::string c = std::to_string(category), sub = c + ".1";
    catalog.descriptions[c] = "category " + c;
    catalog.descriptions[sub] = "sub " + sub;
    const std::string chain = sub + "^sub " + sub + "~" + c + "^category " + c + "\n";
    expected.push_back(c + "^category " + c + "\n");
    expected.push_back(sub + "^sub " + sub + "~" + c + "^category " + c + "\n");
    for (const std::string digit : {"1", "2"}) {
      const std::string code = sub + digit;
      if (category % 7 != 0) catalog.descriptions[code] = "code " + code;  // some codes have none
      expected.push_back(category % 7 != 0 ? code + "^code " + code + "~" + chain : std::string(kNoDescription));
      ranked.push_back(icd9(code.c_str()));
    }
  }
  DescriptionCache shared;
  for (int round = 0; round < 2; ++round) {
    TSearchTree tree(catalog, ranges, &shared);
    for (const PackedCode& code : ranked) tree.add(code);
    std::vector<std::string> lines;
    tree.list(lines);
    EXPECT_EQ(lines, expected) << "round " << round;
  }
}

TEST(DescriptionCache, FetchesAndBuildsOnceAndKeepsTextsInPlaceAsItGrows) {
  DescriptionCache cache;
  int fetched = 0, built = 0;
  auto codeOf = [](int i) { return PackedCode::FromText(std::to_string(100 + i)); };
  auto textOf = [](int i) { return std::string(i == 3 ? 70000 : 1000, static_cast<char>('a' + i % 26)); };
  auto describe = [&](int i) {
    return cache.get(codeOf(i), [&] {
      ++fetched;
      return i % 10 == 9 ? std::nullopt : std::optional<std::string>(textOf(i));
    });
  };
  auto chainOf = [&](int i, std::string_view written) {
    return cache.chain(codeOf(i), written, [&](std::string& chain) {
      ++built;
      chain = "parents of " + std::string(written);
    });
  };
  std::vector<std::string_view> descriptions, chains;
  for (int i = 0; i < 300; ++i) {  // several blocks' worth, one text larger than a block
    auto text = describe(i);
    EXPECT_EQ(text.has_value(), i % 10 != 9);
    descriptions.push_back(text.value_or(std::string_view()));
    chains.push_back(chainOf(i, std::to_string(100 + i)));
  }
  for (int i = 0; i < 300; ++i) {
    const std::string written = std::to_string(100 + i);
    if (i % 10 != 9) {
      EXPECT_EQ(descriptions[static_cast<size_t>(i)], textOf(i)) << i;
    }
    EXPECT_EQ(chains[static_cast<size_t>(i)], "parents of " + written) << i;
    EXPECT_EQ(describe(i).has_value(), i % 10 != 9);
    EXPECT_EQ(chainOf(i, written), "parents of " + written);
  }
  EXPECT_EQ(fetched, 300);
  EXPECT_EQ(built, 300);
  EXPECT_EQ(cache.size(), 300u);

  // A code written another way gets the parents of that text; the first way keeps its own.
  EXPECT_EQ(chainOf(0, "100.0"), "parents of 100.0");
  EXPECT_EQ(chainOf(0, "100"), "parents of 100");
  EXPECT_EQ(built, 301);

  cache.clear();
  EXPECT_EQ(describe(0), textOf(0));
  EXPECT_EQ(chainOf(0, "100"), "parents of 100");
  EXPECT_EQ(fetched, 301);
  EXPECT_EQ(built, 302);
}

}  // namespace
}  // namespace kes::search
