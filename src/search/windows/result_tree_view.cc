#include "search/windows/result_tree_view.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>

#include "display/deleted_codes.h"
#include "display/windows/deleted_codes_sheet.h"
#include "search/windows/result_tree_model.h"
#include "settings/process_state.h"
#include "settings/settings_keys.h"

namespace kes::search {

MResultTreeView::MResultTreeView(QWidget* parent) : QTreeView(parent), model_(new ResultTreeModel(this)) {
  setModel(model_);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAccessibleName(tr("Tabular Results"));
}

void MResultTreeView::showTree(const TreeModel* tree) {
  model_->setTree(tree);
  expandAll();
  if (model_->rowCount() > 0) setCurrentIndex(model_->index(0, 0));
}

int MResultTreeView::currentItem() const { return model_->itemOf(currentIndex()); }

void MResultTreeView::setCurrentItem(int item) { setCurrentIndex(model_->indexOfItem(item)); }

int MResultTreeView::itemCount() const { return model_->itemCount(); }

void MResultTreeView::fillViewMenu(QMenu& menu, bool sorted, const std::function<void(bool)>& orderChanged) {
  auto* order = new QActionGroup(&menu);
  QAction* ranked = menu.addAction(tr("&Weighted ranking"));
  QAction* alphabetic = menu.addAction(tr("&Alphanumeric listing"));
  for (QAction* a : {ranked, alphabetic}) {
    a->setCheckable(true);
    order->addAction(a);
  }
  (sorted ? alphabetic : ranked)->setChecked(true);
  auto choose = [orderChanged](bool alphanumeric) {
    writePreference(keys::kViewResultsBy, alphanumeric ? 1 : 0);
    orderChanged(alphanumeric);
  };
  connect(ranked, &QAction::triggered, &menu, [choose] { choose(false); });
  connect(alphabetic, &QAction::triggered, &menu, [choose] { choose(true); });
  menu.addSeparator();
  menu.addAction(tr("&Expand All"), this, &QTreeView::expandAll);
  menu.addAction(tr("&Collapse All"), this, &QTreeView::collapseAll);
}

void MResultTreeView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(tr("Deleted Codes"), this, [this] {
    kes::display::DeletedCodeList list(programPath("data/deletes.dat"));
    list.load();
    kes::display::MDeletedCodePS sheet(list, PackedCode::FromText("00"), "00", this);
    connect(&sheet, &kes::display::MDeletedCodePS::showCodeTextRequested, this,
            &MResultTreeView::showCodeTextRequested);
    sheet.exec();
  });
  menu.exec(event->globalPos());
}

}  // namespace kes::search
