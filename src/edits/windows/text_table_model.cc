/*
 * Holds a fixed table of strings, one QStringList per row, for Qt item views; every cell gives the
 * same text for display and for tool tips. sort reorders the rows in place and moves persistent
 * indexes along with their rows, so selections stay on the same data. findPrefix scans one column
 * from the top for the first case-insensitive prefix match.
 */
#include "edits/windows/text_table_model.h"

#include <algorithm>
#include <numeric>

namespace kes::edits::ui {

TextTableModel::TextTableModel(QStringList headers, std::vector<QStringList> rows, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), rows_(std::move(rows)) {}

int TextTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  return text(index.row(), index.column());
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size())
    return {};
  return headers_[section];
}

void TextTableModel::sort(int column, Qt::SortOrder order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // byRow[i] is the old row that lands at position i; stable_sort keeps equal texts in their old
  // order, and a missing cell compares as an empty string.
  std::vector<size_t> byRow(rows_.size());
  std::iota(byRow.begin(), byRow.end(), size_t{0});
  std::stable_sort(byRow.begin(), byRow.end(), [&](size_t a, size_t b) {
    const QString x = rows_[a].value(column), y = rows_[b].value(column);
    return order == Qt::AscendingOrder ? x < y : y < x;
  });
  std::vector<QStringList> sorted;
  sorted.reserve(rows_.size());
  // newRow inverts byRow, mapping old row to new position: byRow {2,0,1} gives newRow {1,2,0}, so
  // a persistent index on old row 0 moves to row 1.
  std::vector<int> newRow(rows_.size());
  for (size_t i = 0; i < byRow.size(); ++i) {
    sorted.push_back(std::move(rows_[byRow[i]]));
    newRow[byRow[i]] = static_cast<int>(i);
  }
  rows_ = std::move(sorted);
  // Persistent indexes still carry their old row numbers here, so they are remapped through newRow
  // before layoutChanged tells the views.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  for (const QModelIndex& index : before)
    after.append(index.isValid() ? createIndex(newRow[static_cast<size_t>(index.row())], index.column()) : index);
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString TextTableModel::text(int row, int column) const {
  if (row < 0 || row >= rowCount()) return {};
  // A row shorter than the headers yields an empty string for its missing columns, because value()
  // is given no default.
  return rows_[static_cast<size_t>(row)].value(column);
}

int TextTableModel::findPrefix(int column, const QString& prefix) const {
  // An empty prefix matches nothing rather than the first row.
  if (prefix.isEmpty()) return -1;
  for (int row = 0; row < rowCount(); ++row)
    if (text(row, column).startsWith(prefix, Qt::CaseInsensitive)) return row;
  return -1;
}

}  // namespace kes::edits::ui
