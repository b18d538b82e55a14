// What a page of the Bookmarks and Sticky Notes windows is made of: the code-type filter, the
// list of rows and three buttons under it (two at the left, one at the right). The pages say
// what a row change, the filter, a double-click, the Delete key and the right mouse button do.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

class QAbstractItemModel;
class QPushButton;
class QTreeView;

namespace kes::userdata {

class CodeTypeFilter;

class ListPage : public QWidget {
  Q_OBJECT

 public:
  QTreeView& list() { return *list_; }
  CodeTypeFilter& filter() { return *filter_; }

 protected:
  // The page takes `model`; `widths` are the columns' starting widths.
  ListPage(QAbstractItemModel* model, std::initializer_list<int> widths, const QString& listName,
           const std::array<QString, 3>& buttonTexts, QWidget* parent);

  QPushButton& button(size_t index) { return *buttons_.at(index); }
  // Selects and shows `row` (or nothing).
  void showRow(std::optional<size_t> row);

  virtual void rowChanged(std::optional<size_t> row) = 0;
  virtual void filterChanged(uint32_t mask) = 0;
  virtual void activated() = 0;
  virtual void deleteKey() = 0;
  virtual void showMenu(const QPoint& at) = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CodeTypeFilter* filter_;
  QTreeView* list_;
  std::array<QPushButton*, 3> buttons_;
};

}  // namespace kes::userdata
