/*
 * A one-column Qt item model over a TreeModel that it does not own. Each index carries its item
 * number plus one as its internal id, and a parent is found through the item's parent field.
 * setTree works out each item's row among its siblings in advance, so indexOfItem can build a
 * parent's index without searching.
 */
#include "search/windows/result_tree_model.h"

#include "ui/text_codec.h"

namespace kes::search {

ResultTreeModel::ResultTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void ResultTreeModel::setTree(const TreeModel* tree) {
  beginResetModel();
  tree_ = tree;
  // Rows are filled from the roots and from every child list. An item in no list keeps row 0.
  rowOf_.assign(tree ? tree->items.size() : 0, 0);
  if (tree) {
    auto number = [&](const std::vector<int>& siblings) {
      for (size_t row = 0; row < siblings.size(); ++row) rowOf_[size_t(siblings[row])] = static_cast<int>(row);
    };
    number(tree->roots);
    for (const auto& item : tree->items) number(item.children);
  }
  endResetModel();
}

int ResultTreeModel::itemCount() const { return tree_ ? static_cast<int>(tree_->items.size()) : 0; }

const std::vector<int>& ResultTreeModel::childrenOf(int item) const {
  // Item -1, an invalid parent, means the top level. An item past the end gets an empty list.
  if (!tree_ || item >= itemCount()) return noChildren_;
  return item < 0 ? tree_->roots : tree_->items[size_t(item)].children;
}

// The internal id of an index is its tree item plus one, so that 0 stays free.
int ResultTreeModel::itemOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<int>(index.internalId()) - 1 : -1;
}

QModelIndex ResultTreeModel::indexOfItem(int item) const {
  if (!tree_ || item < 0 || item >= itemCount() || size_t(item) >= rowOf_.size()) return {};
  return createIndex(rowOf_[size_t(item)], 0, quintptr(item + 1));
}

QModelIndex ResultTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const auto& children = childrenOf(itemOf(parent));
  if (column != 0 || row < 0 || row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, quintptr(children[size_t(row)] + 1));
}

QModelIndex ResultTreeModel::parent(const QModelIndex& child) const {
  const int item = itemOf(child);
  if (item < 0 || item >= itemCount()) return {};
  // A negative parent yields an invalid index, which Qt reads as the top level.
  return indexOfItem(tree_->items[size_t(item)].parent);
}

int ResultTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children.
  if (parent.column() > 0) return 0;
  return static_cast<int>(childrenOf(itemOf(parent)).size());
}

int ResultTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ResultTreeModel::data(const QModelIndex& index, int role) const {
  const int item = itemOf(index);
  if (item < 0 || item >= itemCount()) return {};
  // The same caption serves as the display text, the tooltip and the accessible text.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
    return ui::fromData(tree_->items[size_t(item)].caption);
  return {};
}

}  // namespace kes::search
