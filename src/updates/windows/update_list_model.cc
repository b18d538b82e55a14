/*
 * Table model behind the Available Data Updates list: setRows swaps in all rows in one reset, and
 * data and headerData serve text and alignment from those rows and from kUpdateListColumns.
 */
#include "updates/windows/update_list_model.h"

#include <iterator>

#include "ui/text_codec.h"

namespace kes::updates {

void UpdateListModel::setRows(std::vector<UpdateListRow> rows) {
  // A full reset rather than row inserts, so views drop their selection and re-read every cell.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int UpdateListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: any valid parent has no children, and the same holds for columns.
  return parent.isValid() ? 0 : int(rows_.size());
}

int UpdateListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(std::size(kUpdateListColumns));
}

QVariant UpdateListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const UpdateListRow& row = rows_[size_t(index.row())];
  // The tooltip repeats the cell text, so a description cut off by its column can still be read
  // whole.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    switch (index.column()) {
      case 0: return kes::ui::fromData(row.id);
      case 1: return kes::ui::fromData(row.name);
      case 2: return kes::ui::fromData(row.description);
      case 3: return kes::ui::fromData(row.size);
      default: return {};
    }
  }
  if (role == Qt::TextAlignmentRole) {
    const bool right = kUpdateListColumns[index.column()].rightAligned;
    return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
  }
  return {};
}

QVariant UpdateListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal headers get text; vertical requests and out-of-range sections get an empty
  // QVariant.
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return QString(kUpdateListColumns[section].title);
  if (role == Qt::TextAlignmentRole) {
    const bool right = kUpdateListColumns[section].rightAligned;
    return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
  }
  return {};
}

}  // namespace kes::updates
