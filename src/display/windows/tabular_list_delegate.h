// Paints the rows of the tabular listing: codes in bold, further-digit codes in red, "code
// first" and "use additional code" notes in blue, code references inside notes in purple,
// the sticky-note icon, and the selection.
#pragma once

#include <QStyledItemDelegate>
#include <utility>

namespace kes::display {

class TabularListModel;

class TabularListDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TabularListDelegate(const TabularListModel& model, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The display row and the character of it under `pos` (relative to the item's top left);
  // {-1, -1} outside the text.
  std::pair<int, int> characterAt(const QModelIndex& index, const QPoint& pos) const;

 private:
  const TabularListModel& model_;
};

}  // namespace kes::display
