/*
 * Drives the lookup dialog without user input. runDemo shows the dialog, runs a search, picks a
 * line with selectFirstBillable, saves a screenshot, presses OK and prints the chosen code.
 * selectFirstBillable walks the dialog's result tree depth first in display order and makes each
 * leaf current, so the tabular list moves to that code. It then scans the listing rows that begin
 * with that code for the first billable one. The processEvents calls between steps let the window
 * lay out and react before the next step reads its state.
 */
#include "lookup/windows/lookup_demo.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <vector>

#include "display/color_codes.h"
#include "display/tabular_listing.h"
#include "display/windows/tabular_list.h"
#include "lookup/windows/lookup_dialog.h"
#include "search/windows/result_tree_view.h"
#include "settings/process_state.h"

namespace kes::lookup {

namespace {

// A billable code line of the shown section at `row`.
bool billableCodeRow(const kes::display::MTabularList& list, int row) {
  const auto& rows = list.listing().rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  // In an ICD listing, a row whose text holds a code reference is rejected even when its code
  // would be billable.
  if (list.listing().isIcd() && kes::display::findCodeReference(rows[size_t(row)].text) != 0) return false;
  const PackedCode code = list.codeAtLine(row);
  return code.IsValid() && kes::display::isBillableLine(code.CodeType(), rows[size_t(row)].header);
}

}  // namespace

// The first billable code in the tree's order, reading a group through its own results
// (E13 through E13.621); a result that needs further digits counts through its first
// billable subdivision in the listing (250.8 through 250.80).
bool selectFirstBillable(MBaseDialog& dialog) {
  const auto& tree = dialog.resultTree().tree();
  auto& list = dialog.tabularList();
  // Roots are pushed in reverse and taken from the back, so the stack yields them in tree order;
  // children are pushed the same way, which gives a depth-first, top-to-bottom walk.
  std::vector<int> pending(tree.roots.rbegin(), tree.roots.rend());
  while (!pending.empty()) {
    const int item = pending.back();
    pending.pop_back();
    const auto& node = tree.items[size_t(item)];
    pending.insert(pending.end(), node.children.rbegin(), node.children.rend());
    // Only leaves that carry a record are tried; a node with children just adds them to the walk.
    if (node.record < 0 || !node.children.empty()) continue;
    dialog.treeView().setCurrentItem(item);
    const std::string result = dialog.resultTree().records()[size_t(node.record)].code;
    const int shown = list.selectedRow();
    // Making the item current runs the dialog's treeItemChosen. If the listing did not land on
    // exactly this result's code, the leaf is skipped.
    if (shown < 0 || list.codeAtLine(shown).ToText() != result) continue;
    for (int row = shown; row < list.model().rowCount(); ++row) {
      if (!list.codeAtLine(row).ToText().starts_with(result)) break;
      if (!billableCodeRow(list, row)) continue;
      list.selectRow(row);
      // Emitting lineSelected runs the dialog's selectLine, which fills the source field and can
      // enable OK before the click in runDemo.
      emit list.lineSelected(row);
      return true;
    }
  }
  return false;
}

int runDemo(MBaseDialog& dialog, const QString& text) {
  dialog.show();
  QApplication::processEvents();
  dialog.searchEdit().setText(text);
  dialog.runSearch();
  QApplication::processEvents();
  if (!selectFirstBillable(dialog)) {
    std::fprintf(stderr, "kes-window: no billable result for \"%s\"\n", qPrintable(text));
    return 1;
  }
  QApplication::processEvents();
  const QString dir = qEnvironmentVariable(
      "KES_SCREENSHOT_DIR", QDir(QString::fromStdString(state().programDir)).absoluteFilePath("../screenshots"));
  QDir().mkpath(dir);
  const QString shot = QDir(QDir(dir).absolutePath()).filePath(QStringLiteral("lookup-demo.png"));
  const bool saved = dialog.grab().save(shot, "PNG");
  dialog.okButton().click();
  std::printf("%s\t%s\n", qPrintable(dialog.chosenCode()), dialog.chosenDescription().toUtf8().constData());
  std::printf("%s %s\n", saved ? "screenshot:" : "could not write the screenshot", qPrintable(QDir::cleanPath(shot)));
  // The exit status is 0 only when the screenshot was written and OK produced a non-empty code.
  return saved && !dialog.chosenCode().isEmpty() ? 0 : 1;
}

}  // namespace kes::lookup
