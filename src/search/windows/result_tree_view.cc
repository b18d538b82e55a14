/*
 * Shows a ResultTreeModel, which the view owns, as a single-selection tree with no header whose
 * rows grow to fit their wrapped captions. WrappingDelegate measures each row against the viewport
 * width, so resizeEvent re-lays the rows out whenever that width changes. showTree hands the
 * caller's tree to the model, then expands it and makes the first row current. The View menu
 * writes the order preference before it calls the caller back. The context menu opens the
 * deleted-codes sheet modally and forwards its code requests as this view's own signal.
 */
#include "search/windows/result_tree_view.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "display/deleted_codes.h"
#include "display/windows/deleted_codes_sheet.h"
#include "search/windows/result_tree_model.h"
#include "settings/process_state.h"
#include "settings/settings_keys.h"

namespace kes::search {
namespace {

// Rows as tall as their caption wrapped to the width the tree gives them (the stock delegate
// does not know that width when it sizes a row, so long captions were cut).
class WrappingDelegate final : public QStyledItemDelegate {
 public:
  explicit WrappingDelegate(QTreeView& view) : QStyledItemDelegate(&view), view_(view) {}

  // The width comes from the view and not from the option. depth counts the item and each of its
  // ancestors, so a top-level heading loses one indentation and its child loses two. For example,
  // a child with a 400-pixel viewport and an indentation of 20 gets 360 minus the focus margins,
  // but never less than 80.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    int depth = 1;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
    const int margin = 2 * (view_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view_) + 1);
    const int width = std::max(80, view_.viewport()->width() - depth * view_.indentation() - margin);
    // The 100000-pixel height lets the wrap run to its full length, so the returned height is the
    // caption's real height plus 4 pixels of padding.
    const QRect text = option.fontMetrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap,
                                                       index.data(Qt::DisplayRole).toString());
    return QSize(width, text.height() + 4);
  }

 private:
  QTreeView& view_;
};

}  // namespace

MResultTreeView::MResultTreeView(QWidget* parent) : QTreeView(parent), model_(new ResultTreeModel(this)) {
  setModel(model_);
  setHeaderHidden(true);
  // Long descriptions wrap onto further lines instead of being cut off.
  setWordWrap(true);
  setTextElideMode(Qt::ElideNone);
  setUniformRowHeights(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAccessibleName(tr("Tabular Results"));
  setItemDelegate(new WrappingDelegate(*this));
}

// Row heights depend only on the viewport width, so a resize that changes only the height keeps
// the present layout.
void MResultTreeView::resizeEvent(QResizeEvent* event) {
  const int before = viewport()->width();
  QTreeView::resizeEvent(event);
  if (viewport()->width() != before) scheduleDelayedItemsLayout();  // the rows wrap anew
}

void MResultTreeView::showTree(const TreeModel* tree) {
  model_->setTree(tree);
  expandAll();
  // A tree with no top-level rows gets no current index from this call.
  if (model_->rowCount() > 0) setCurrentIndex(model_->index(0, 0));
}

int MResultTreeView::currentItem() const { return model_->itemOf(currentIndex()); }

void MResultTreeView::setCurrentItem(int item) { setCurrentIndex(model_->indexOfItem(item)); }

int MResultTreeView::itemCount() const { return model_->itemCount(); }

void MResultTreeView::fillViewMenu(QMenu& menu, bool sorted, const std::function<void(bool)>& orderChanged) {
  auto* order = new QActionGroup(&menu);
  QAction* ranked = menu.addAction(tr("&Weighted ranking"));
  QAction* alphabetic = menu.addAction(tr("&Alphanumeric listing"));
  for (QAction* a : {ranked, alphabetic}) {
    a->setCheckable(true);
    order->addAction(a);
  }
  (sorted ? alphabetic : ranked)->setChecked(true);
  // orderChanged is captured by value, so the callback outlives the caller's reference for as long
  // as the menu's connections exist. The preference (1 for alphanumeric, 0 for ranked) is stored
  // before the caller reacts.
  auto choose = [orderChanged](bool alphanumeric) {
    writePreference(keys::kViewResultsBy, alphanumeric ? 1 : 0);
    orderChanged(alphanumeric);
  };
  // The menu is the context object, so these connections go away with the menu.
  connect(ranked, &QAction::triggered, &menu, [choose] { choose(false); });
  connect(alphabetic, &QAction::triggered, &menu, [choose] { choose(true); });
  menu.addSeparator();
  menu.addAction(tr("&Expand All"), this, &QTreeView::expandAll);
  menu.addAction(tr("&Collapse All"), this, &QTreeView::collapseAll);
}

void MResultTreeView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The delete list is read from disk again each time the menu item is chosen. The sheet lives on
  // the stack and runs modally, so its forwarded signal can fire only while exec runs.
  menu.addAction(tr("Deleted Codes"), this, [this] {
    kes::display::DeletedCodeList list(programPath("data/deletes.dat"));
    list.load();
    kes::display::MDeletedCodePS sheet(list, PackedCode::FromText("00"), "00", this);
    connect(&sheet, &kes::display::MDeletedCodePS::showCodeTextRequested, this,
            &MResultTreeView::showCodeTextRequested);
    sheet.exec();
  });
  menu.exec(event->globalPos());
}

}  // namespace kes::search
