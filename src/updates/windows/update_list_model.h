// The "Available Data Updates" list: one row per offered package, the columns ID, Name,
// Description and Size (right-aligned).
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "updates/data_updates_dialog.h"

namespace kes::updates {

class UpdateListModel final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setRows(std::vector<UpdateListRow> rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<UpdateListRow> rows_;
};

}  // namespace kes::updates
