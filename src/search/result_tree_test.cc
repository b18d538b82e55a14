/*
 * Tests the result-window logic on small hand-built line sets: record parsing, tree grouping and
 * sorting, the narrowing history and its messages, the sheet masks, index-tree reading and
 * printing, and the result list. Messages are checked through a RecordingSink's texts.
 */
#include "search/result_tree.h"

#include <gtest/gtest.h>

#include "codes/code_types.h"
#include "recording_sink.h"
#include "temp_program_dir.h"

namespace kes::search {
namespace {

// The tree logs the codes it filters out.
const auto* const kProgramDir = ::testing::AddGlobalTestEnvironment(new test::TempProgramDir);

using Lines = std::vector<std::string>;

// Captions of a tree, depth-first, indented by depth.
Lines outline(const TreeModel& tree) {
  Lines out;
  std::vector<std::pair<int, int>> pending;
  // Roots and children are pushed in reverse so the pop order matches tree order; the depth sets
  // the two-blank indent.
  for (auto it = tree.roots.rbegin(); it != tree.roots.rend(); ++it) pending.emplace_back(*it, 0);
  while (!pending.empty()) {
    auto [item, depth] = pending.back();
    pending.pop_back();
    out.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + tree.items[static_cast<size_t>(item)].caption);
    const auto& children = tree.items[static_cast<size_t>(item)].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(*it, depth + 1);
  }
  return out;
}

// Nine data lines follow the status line: no tilde, one tilde, two tildes, a range as a record and
// as a heading, descriptions ending in a blank, and a last line without a caret that yields no
// record, which gives 8 records.
const Lines kWordSearchLines = {
    "PROCEED",
    "401^Essential hypertension\n",
    "401.9^Unspecified~401^Essential hypertension\n",
    "250.01^Type I~250.0^Without complication~250^Diabetes\n",
    "250.00^Type II~250.0^Without complication~250^Diabetes\n",
    "45.13^Endoscopy~45.1^Small intestine~45^Incision\n",
    "99201-99499^Evaluation and Management\n",
    "99213^Office visit~99201-99499^Evaluation and Management\n",
    "S72.001A^Initial encounter ~S72.001^Right femur ~S72^Fracture of femur \n",
    "<No description available>",
};

TEST(ResultRecords, ReadFromWordSearchLines) {
  auto records = readResultRecords(kWordSearchLines);
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records[0].caption, "401 Essential hypertension");
  EXPECT_EQ(records[0].heading1, "");
  EXPECT_EQ(records[1].heading1, "401 Essential hypertension");
  EXPECT_EQ(records[2].heading1, "250.0 Without complication");
  EXPECT_EQ(records[2].heading2, "250 Diabetes");
  // Index 4 is 45.13, the record that later stays visible through any section narrowing.
  EXPECT_EQ(records[4].codeType, CT_ICD9_VOL3);
  EXPECT_EQ(records[5].caption, "99201-99499 Evaluation and Management");  // a range, read by its first code
  EXPECT_EQ(records[5].codeType, CT_CPT);
  EXPECT_EQ(records[6].heading1, "99201-99499 Evaluation and Management");
  EXPECT_EQ(records[7].codeType, CT_ICD10CM);  // read as ICD-10-CM: its description ends with a blank
  // withoutLast removes only the line end, so the outer heading keeps its trailing blank.
  EXPECT_EQ(records[7].heading2, "S72 Fracture of femur ");
  EXPECT_TRUE(readResultRecords({"ERROR"}).empty());
  EXPECT_EQ(readResultRecords({"PROCEED", "401^A\n", "", "402^B\n"}).size(), 1u);  // an empty line ends them
}

TEST(MResultTree, GroupsUnderHeadingsInRankOrOrder) {
  MResultTree tree;
  tree.setResults(kWordSearchLines);
  // Rank order is record order: 401.9 hangs under the existing 401 item because its nearer heading
  // matches that caption, and 99213 hangs under the range record the same way.
  const Lines ranked = {
      "401 Essential hypertension",
      "  401.9 Unspecified",
      "250 Diabetes",
      "  250.0 Without complication",
      "    250.01 Type I",
      "    250.00 Type II",
      "45 Incision",
      "  45.1 Small intestine",
      "    45.13 Endoscopy",
      "99201-99499 Evaluation and Management",
      "  99213 Office visit",
      "S72 Fracture of femur ",
      "  S72.001 Right femur ",
      "    S72.001A Initial encounter ",
  };
  EXPECT_EQ(outline(tree.tree()), ranked);
  tree.setSortedView(true);
  tree.filterData(tree.currentMask());
  auto sorted = outline(tree.tree());
  // The case-insensitive sort puts 250 before 401 and 45, and 250.00 before 250.01.
  EXPECT_EQ(sorted[0], "250 Diabetes");
  EXPECT_EQ(sorted[2], "    250.00 Type II");

  // The type filter hides ICD-9-CM codes; the ICD-10-CM code keeps its headings.
  tree.setTypeFilter(CT_ICD10CM);
  EXPECT_EQ(outline(tree.tree()), (Lines{"S72 Fracture of femur ", "  S72.001 Right femur ",
                                         "    S72.001A Initial encounter "}));
}

TEST(MResultTree, NarrowingHistory) {
  test::RecordingSink sink;
  MResultTree tree;
  // A status line alone gives no records, a zero mask and an empty tree.
  tree.setResults({"ERROR"});
  EXPECT_EQ(tree.historyTop(), 0);
  EXPECT_EQ(tree.currentMask(), 0u);
  EXPECT_TRUE(tree.tree().items.empty());

  tree.setResults(kWordSearchLines);
  // The starting mask is the OR of every record's section.
  EXPECT_EQ(tree.currentMask(), 256u | 2048u | 32u);
  // Volume 3 codes stay visible whatever sections are narrowed away.
  tree.narrow(32);
  EXPECT_EQ(outline(tree.tree()), (Lines{"45 Incision", "  45.1 Small intestine", "    45.13 Endoscopy",
                                         "99201-99499 Evaluation and Management", "  99213 Office visit"}));
  // Narrowing asked for 32, but the history stores 2048|32 because the shown volume 3 record adds
  // its section.
  EXPECT_EQ(tree.currentMask(), 2048u | 32u);
  // Eight more narrows fill slots 2 to 9, the last slot, without showing any message.
  for (int i = 2; i <= 9; ++i) tree.narrow(256);
  EXPECT_EQ(tree.historyTop(), 9);
  EXPECT_TRUE(sink.shown.empty());
  const auto before = outline(tree.tree());
  // A narrow at the last slot shows the warning and rebuilds the same tree.
  tree.narrow(32);
  EXPECT_EQ(sink.texts(), Lines{std::string(MResultTree::kTooManyNarrows)});
  EXPECT_EQ(outline(tree.tree()), before);
  // Nine backs return to slot 0 and its original mask; one more back shows the error.
  for (int i = 0; i < 9; ++i) tree.back();
  EXPECT_EQ(tree.currentMask(), 256u | 2048u | 32u);
  tree.back();
  EXPECT_EQ(sink.texts().back(), MResultTree::kCannotGoBack);
  // A zero mask, which finishNarrowing returns for no change, is ignored.
  tree.narrow(0);
  EXPECT_EQ(tree.historyTop(), 0);
}

TEST(NarrowingSheet, PagesRecomputeTheirBits) {
  const auto& pages = narrowPages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[2].boxes.size(), 16u);
  EXPECT_EQ(pages[2].boxes.back().bit, 0x10000000u);
  // The HCPCS page removes D codes (0x8000), which have no box.
  const uint32_t mask = 256 | 32 | 4096 | 0x8000 | 0x20000;
  std::vector<bool> checked(16, false);
  checked[0] = true;
  // Only the first HCPCS box is checked, so 0x8000 and 0x20000 are cleared and 4096 is set again.
  EXPECT_EQ(applyNarrowPage(mask, pages[2], checked), 256u | 32u | 4096u);
  // The ICD-9 page clears volume 3 too.
  EXPECT_EQ(applyNarrowPage(256 | 2048 | 1, pages[0], {false, true, false}), 512u | 1u);

  test::RecordingSink sink;
  // An unchanged mask returns 0 and shows the notice; a changed mask comes back as it is.
  EXPECT_EQ(finishNarrowing(mask, mask), 0u);
  EXPECT_EQ(sink.texts(), Lines{std::string(kNothingChanged)});
  EXPECT_EQ(finishNarrowing(mask, 32), 32u);
}

TEST(IndexResults, PagesTreesAndPrinting) {
  // CT_ICD10CM has no index page, and CPT comes before ICD-9 whatever order the argument bits
  // suggest.
  auto pages = indexPagesFor(CT_ICD9_VOL12 | CT_CPT | CT_ICD10CM);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].title, "CPT");
  EXPECT_EQ(pages[1].title, "ICD-9 Vol. 2");

  const Lines lines = {"PROCEED", "0|ICD9 Vol 1-2 Results| ", "0|-----|Click on [+] for subterms",
                       "0|-----|Fracture", "1|821.00|FEMUR ", "2|820.8|NECK ", "5|1.0|too deep", "no bar",
                       "1|820.8|HIP ", "3|999.9|orphan"};
  // The first two lines are skipped. "too deep" (level 5) and "no bar" are dropped, and so is the
  // level 3 orphan, whose level 2 parent was reset when HIP was read.
  TreeModel tree = readIndexTree(lines);
  EXPECT_EQ(outline(tree), (Lines{"Click on [+] for subterms ", "Fracture ", "  FEMUR  821.00", "    NECK  820.8",
                                  "  HIP  820.8"}));
  // Printing leaves out the "Click on" line and rebuilds each kept line in its input form.
  EXPECT_EQ(indexTreeLines(tree, "Index Listing - fracture"),
            (Lines{"Index Listing - fracture", "0|-----|Fracture", "1|821.00|FEMUR ", "2|820.8|NECK ",
                   "1|820.8|HIP "}));
}

TEST(ResultList, ItemsAndCopy) {
  EXPECT_EQ(copyText(splitResultItem("250.00 Diabetes mellitus type II")), "250.00\tDiabetes mellitus type II");
  // A text with no blank keeps all of it as the code.
  EXPECT_EQ(splitResultItem("250.00").description, "(Invalid Description)");
}

}  // namespace
}  // namespace kes::search
