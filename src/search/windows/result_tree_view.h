// The result tree of the lookup dialog: the word-search results under their headings, its
// context menu ("Deleted Codes") and its View menu (result order, expanding).
#pragma once

#include <QTreeView>
#include <functional>

#include "search/result_tree.h"

class QMenu;

namespace kes::search {

class ResultTreeModel;

class MResultTreeView final : public QTreeView {
  Q_OBJECT

 public:
  explicit MResultTreeView(QWidget* parent = nullptr);

  // Shows `tree` (kept by the caller), expanded, its first item current.
  void showTree(const TreeModel* tree);
  ResultTreeModel& treeModel() const { return *model_; }
  // The tree item of the current index, -1 for none.
  int currentItem() const;
  void setCurrentItem(int item);
  // Every item of the tree, headings included ("Total Matches").
  int itemCount() const;

  // Fills `menu` with the View menu: the result order (writes SEARCH/VIEWRESULTSBY and calls
  // `orderChanged` with true for "Alphanumeric listing") and expanding or collapsing all.
  void fillViewMenu(QMenu& menu, bool sorted, const std::function<void(bool sorted)>& orderChanged);

 signals:
  // A code picked in the deleted-codes viewer opened from the context menu.
  void showCodeTextRequested(const QString& codeText);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ResultTreeModel* model_;
};

}  // namespace kes::search
