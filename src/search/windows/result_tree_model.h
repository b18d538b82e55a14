// A Qt item model over a tree of captions (kes::search::TreeModel): the word-search result
// tree of the lookup dialog and the index-search trees of the "Index Listing" sheet.
#pragma once

#include <QAbstractItemModel>

#include "search/result_tree.h"

namespace kes::search {

class ResultTreeModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit ResultTreeModel(QObject* parent = nullptr);

  // Shows `tree` (kept by the caller; call again after it changed).
  void setTree(const TreeModel* tree);
  const TreeModel* tree() const { return tree_; }
  // The tree item behind an index; -1 for none.
  int itemOf(const QModelIndex& index) const;
  QModelIndex indexOfItem(int item) const;
  // Every item of the tree (headings included).
  int itemCount() const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const std::vector<int>& childrenOf(int item) const;

  const TreeModel* tree_ = nullptr;
  std::vector<int> noChildren_;
  std::vector<int> rowOf_;  // each item's row among its siblings
};

}  // namespace kes::search
