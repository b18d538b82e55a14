// Screenshots of the lookup window in each search mode after a real search, and of the
// windows it opens: the colour-coding legend, the colour-code lists, the deleted codes, the
// Spell Check dialog, the narrowing sheet, the index listing and the history.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <cstdio>
#include <memory>

#include "display/deleted_codes.h"
#include "display/windows/color_code_lists_sheet.h"
#include "display/windows/color_legend_dialog.h"
#include "display/windows/deleted_codes_sheet.h"
#include "lookup/code_history.h"
#include "lookup/windows/code_history_dialog.h"
#include "lookup/windows/lookup_demo.h"
#include "lookup/windows/lookup_dialog.h"
#include "lookup/windows/testing/shot_program.h"
#include "qt_app_env.h"
#include "screenshot.h"
#include "search/index_search.h"
#include "search/spelling.h"
#include "search/windows/index_results_sheet.h"
#include "search/windows/narrow_sheet.h"
#include "search/windows/spell_check_dialog.h"
#include "settings/process_state.h"

namespace {

using kes::lookup::MBaseDialog;

// A search in each mode that shows what the mode is for.
struct ModeShot {
  // Mode number given to MBaseDialog. It also names the file, padded to two digits: mode 1 gives
  // "lookup-mode01" and mode 10 gives "lookup-mode10".
  int mode;
  const char* text;
};
// One search for each mode from 1 to 10. Modes 1 and 10 use the same text, so their shots can be
// compared directly.
constexpr ModeShot kModes[] = {
    {1, "diabetes with foot ulcer"}, {2, "appendectomy"},     {3, "appendicitis"},
    {4, "office outpatient new"},    {5, "wheelchair"},       {6, "catheter"},
    {7, "fracture of femur"},        {8, "E11.621"},          {9, "congestive heart failure"},
    {10, "diabetes with foot ulcer"}};

bool shotOfMode(const ModeShot& shot) {
  MBaseDialog dialog(shot.mode);
  dialog.show();
  // Lets the shown window handle its pending events before the search text is set.
  QApplication::processEvents();
  dialog.searchEdit().setText(QString::fromLatin1(shot.text));
  dialog.runSearch();
  kes::lookup::selectFirstBillable(dialog);
  QApplication::processEvents();
  // Returns whether the screenshot was saved, so main can fold it into the exit status.
  return kes::test::saveScreenshot(dialog, QStringLiteral("lookup-mode%1").arg(shot.mode, 2, 10, QLatin1Char('0')));
}

}  // namespace

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  kes::lookup::testing::ShotProgram program("lookup_screenshots");
  if (!program.ok()) return 1;
  bool ok = true;
  // shotOfMode is called before `&& ok`, so every mode is shot even after an earlier failure.
  // Written as `ok && shotOfMode(shot)`, the first failure would skip all later modes.
  for (const auto& shot : kModes) ok = shotOfMode(shot) && ok;

  // The windows the dialog opens, over a dialog that has found something.
  MBaseDialog dialog(10);
  dialog.show();
  dialog.searchEdit().setText(QStringLiteral("fracture femur"));
  dialog.runSearch();
  kes::lookup::selectFirstBillable(dialog);
  dialog.searchEdit().setText(QStringLiteral("E11.621"));
  // The dialog is left showing the "E11.621" search, and each window below is opened as its child.
  dialog.runSearch();

  for (uint32_t type : {CT_ICD10CM, CT_CPT}) {
    kes::display::ColorLegendDialog legend(type, &dialog);
    // One legend for each of the two books, named after the book it shows.
    ok = kes::test::saveScreenshot(legend, type == CT_CPT ? "legend-cpt" : "legend-icd10") && ok;
  }
  // create can return null; the lists shot is then skipped and ok is left unchanged. The
  // unique_ptr deletes the sheet at the end of the block.
  if (std::unique_ptr<kes::display::ColorCodeListsSheet> lists{
          kes::display::ColorCodeListsSheet::create(kes::display::ColorBook::Icd10, &dialog)}) {
    // Clamped to the last tab: with only two tabs, index 1 is shown instead of 3.
    lists->tabs().setCurrentIndex(std::min(3, lists->tabs().count() - 1));  // a page with a second column
    ok = kes::test::saveScreenshot(*lists, "color-code-lists-icd10") && ok;
  }
  {
    kes::display::DeletedCodeList deleted(kes::programPath("data/deletes.dat"));
    deleted.load();
    std::string range = "A4466";
    // range starts as the code itself and goes through find before the viewer receives it.
    deleted.find(PackedCode::FromText("A4466"), range);
    kes::display::MDeletedCodePS viewer(deleted, PackedCode::FromText("A4466"), range, &dialog);
    ok = kes::test::saveScreenshot(viewer, "deleted-codes") && ok;
  }
  {
    std::vector<std::string> report;
    // checkQuery fills report for the misspelt query, and the dialog then shows that report.
    kes::search::checkQuery(kes::search::programSpellingFile(), "DIABETIS FOOT ULSER", report);
    kes::search::MSpellingDlg spelling("DIABETIS FOOT ULSER", report, &dialog);
    ok = kes::test::saveScreenshot(spelling, "spell-check") && ok;
  }
  {
    kes::search::NarrowPS narrow(256 | 512 | 2 | 4 | 32 | 4096 | 0x80000, &dialog);
    ok = kes::test::saveScreenshot(narrow, "narrow-results") && ok;
    // Second shot of the same sheet with its third tab selected.
    narrow.tabs().setCurrentIndex(2);
    ok = kes::test::saveScreenshot(narrow, "narrow-results-hcpcs") && ok;
  }
  {
    kes::search::CIFSearch index;
    kes::search::MIndexResultPS sheet(index, "FRACTURE FEMUR", CT_ALL, &dialog);
    // page(0) can be null. expandToDepth(0) opens only the top-level entries.
    if (auto* page = sheet.page(0)) page->tree().expandToDepth(0);
    ok = kes::test::saveScreenshot(sheet, "index-listing") && ok;
  }
  {
    kes::lookup::CodeHistoryDialog history(kes::lookup::codeHistory(), &dialog);
    ok = kes::test::saveScreenshot(history, "history") && ok;
  }
  // Exits 0 only when every screenshot was saved.
  return ok ? 0 : 1;
}
