/*
 * Google Test cases that drive the search windows directly. A result tree is built from
 * word-search lines and read back through the view's model, before and after a type filter. The
 * narrowing sheet is checked for boxes enabled by its mask and for the mask it reports on accept.
 * The spell-check dialog is walked through Change and Ignore on a prepared report. The narrowing
 * test sets up process state in a temporary directory and records the texts sent to a sink.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "codes/code_types.h"
#include "recording_sink.h"
#include "search/windows/narrow_sheet.h"
#include "search/windows/result_tree_model.h"
#include "search/windows/result_tree_view.h"
#include "search/windows/spell_check_dialog.h"
#include "settings/process_state.h"
#include "temp_dir.h"

namespace kes::search {
namespace {

// Word-search lines: two ICD-10-CM codes under one category heading, a CPT code in a range.
const std::vector<std::string> kLines = {
    "PROCEED",
    "E11.621^Type 2 diabetes mellitus with foot ulcer ~E11.62^Type 2 diabetes mellitus with skin complications ~",
    "E11.622^Type 2 diabetes mellitus with other skin ulcer ~E11.62^Type 2 diabetes mellitus with skin complications ~",
    "99213^Office visit~99201-99499^Evaluation and Management~",
};

// The two E11.62x lines share one heading and 99213 sits under its range, so there are two
// top-level rows. itemCount is 5: the two headings plus the three codes. showTree made row 0
// current, so the current item is the first heading.
TEST(ResultTreeWindow, ModelFollowsTheTreeAndItsFilters) {
  MResultTree results;
  results.setResults(kLines);
  MResultTreeView view;
  view.showTree(&results.tree());
  ResultTreeModel& model = view.treeModel();
  ASSERT_EQ(model.rowCount(), 2);  // the category heading and the range heading
  const QModelIndex heading = model.index(0, 0);
  EXPECT_EQ(model.rowCount(heading), 2);
  EXPECT_EQ(model.data(model.index(1, 0, heading), Qt::DisplayRole).toString(),
            "E11.622 Type 2 diabetes mellitus with other skin ulcer ");
  EXPECT_EQ(model.parent(model.index(1, 0, heading)), heading);
  EXPECT_EQ(view.itemCount(), 5);
  EXPECT_EQ(view.currentItem(), model.itemOf(heading));

  // With only CPT codes kept, the category heading drops out and the range heading keeps its
  // single code.
  results.setTypeFilter(CT_CPT);
  view.showTree(&results.tree());
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 1);
}

TEST(NarrowSheet, BoxesFollowTheMaskAndOkReportsAnUnchangedMask) {
  kes::test::TempDir dir;
  kes::initProcessState(dir.path().string() + "/");
  kes::test::RecordingSink sink;
  // 512 is not in the mask, so its box is both disabled and unchecked.
  const uint32_t mask = 256 | 32 | 4096 | 0x8000;  // diagnoses, E/M, A codes, D codes
  NarrowPS sheet(mask);
  ASSERT_EQ(sheet.tabs().count(), 3);
  EXPECT_TRUE(sheet.boxOf(256)->isEnabled());
  EXPECT_FALSE(sheet.boxOf(512)->isEnabled());
  EXPECT_FALSE(sheet.boxOf(512)->isChecked());
  // Accepting with every box as the mask set it reports 0, not the mask, and sends the single
  // message recorded by the sink.
  sheet.accept();  // nothing changed
  EXPECT_EQ(sheet.narrowedMask(), 0u);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Nothing was changed.  As a result, your results set will not be altered."});

  NarrowPS again(mask);
  again.tabs().setCurrentIndex(2);
  again.show();
  // One click on box 4096 clears both 4096 and 0x8000, leaving only 256 | 32.
  QTest::mouseClick(again.boxOf(4096), Qt::LeftButton);  // the HCPCS page: the D codes go too
  again.accept();
  EXPECT_EQ(again.narrowedMask(), uint32_t(256 | 32));
}

TEST(SpellCheck, ChangeAndIgnoreEachReportedWord) {
  // In the report, a word starting with "*" is one the index does not know, and the words after it
  // up to the next "*" are its suggestions.
  const std::vector<std::string> report = {"*DIABETSE", "DIABETES", "DIABETIC", "*ULSER", "ULCER"};
  MSpellingDlg dialog("DIABETSE FOOT ULSER", report);
  EXPECT_EQ(dialog.queryEdit().selectedText(), "DIABETSE");
  ASSERT_EQ(dialog.suggestionList().count(), 2);
  EXPECT_EQ(dialog.suggestionList().currentRow(), 0);  // the closest suggestion is chosen
  EXPECT_TRUE(dialog.changeButton().isEnabled());
  dialog.suggestionList().setCurrentRow(-1);
  EXPECT_FALSE(dialog.changeButton().isEnabled());
  dialog.suggestionList().setCurrentRow(0);
  dialog.changeButton().click();
  EXPECT_EQ(dialog.queryEdit().selectedText(), "ULSER");
  EXPECT_EQ(dialog.suggestionList().item(0)->text(), "ULCER");
  dialog.ignoreButton().click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Change put DIABETES in place of the first word, and Ignore dropped ULSER but left the space
  // before it, so the query ends in a space.
  EXPECT_EQ(dialog.query(), "DIABETES FOOT ");
}

TEST(SpellCheck, IgnoringTheOnlyWordDropsIt) {
  MSpellingDlg dialog("ULSER", {"*ULSER", "ULCER"});
  // When the only word is ignored, the session is done and the query is empty.
  dialog.ignoreWord();
  EXPECT_EQ(dialog.query(), "");
}

}  // namespace
}  // namespace kes::search
