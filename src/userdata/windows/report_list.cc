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
  for (int width : widths) list->setColumnWidth(column++, width);
  return list;
}

}  // namespace kes::userdata
