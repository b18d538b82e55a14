/*
 * Creates the flat, read-only, single-row-selection tree view the pages use as their list, and
 * moves its selection to a given row or to none.
 */
#include "userdata/windows/report_list.h"

#include <QHeaderView>
#include <QTreeView>

namespace kes::userdata {

QTreeView* makeReportList(QAbstractItemModel* model, std::initializer_list<int> widths) {
  auto* list = new QTreeView;
  list->setModel(model);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setStretchLastSection(true);
  int column = 0;
  // Widths go to columns 0, 1, 2 and so on in order; columns beyond the list keep their default
  // width.
  for (int width : widths) list->setColumnWidth(column++, width);
  return list;
}

void showRow(QTreeView& list, std::optional<size_t> row) {
  QItemSelectionModel* selection = list.selectionModel();
  // With no row, both the selection and the current index are cleared.
  if (!row) {
    selection->clearSelection();
    selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    return;
  }
  const QModelIndex index = list.model()->index(static_cast<int>(*row), 0);
  // Rows makes the whole row selected, not just the cell in column 0.
  selection->setCurrentIndex(index,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list.scrollTo(index);
}

}  // namespace kes::userdata
