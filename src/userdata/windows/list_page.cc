/*
 * Lays out a filter, a report list and three buttons, then routes list and filter events to pure
 * virtual hooks that each page supplies. Row changes, filter changes, double-clicks, the Delete
 * key and context-menu requests each reach exactly one hook. showRow lets a page move the
 * selection from its own state back to the list.
 */
#include "userdata/windows/list_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "userdata/windows/code_type_filter.h"
#include "userdata/windows/report_list.h"

namespace kes::userdata {

ListPage::ListPage(QAbstractItemModel* model, std::initializer_list<int> widths,
                   const QString& listName, const std::array<QString, 3>& buttonTexts,
                   QWidget* parent)
    : QWidget(parent) {
  // The page becomes the model's parent, so the model is deleted with the page.
  model->setParent(this);
  filter_ = new CodeTypeFilter;
  list_ = makeReportList(model, widths);
  list_->setAccessibleName(listName);
  // Lets eventFilter see the list's key presses before the list does.
  list_->installEventFilter(this);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* buttons = new QHBoxLayout;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i] = new QPushButton(buttonTexts[i]);
    // A stretch goes in before the last button only, which pushes that button to the right.
    if (i == buttons_.size() - 1) buttons->addStretch(1);
    buttons->addWidget(buttons_[i]);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  connect(filter_, &CodeTypeFilter::maskChanged, this, [this](uint32_t mask) { filterChanged(mask); });
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // An invalid current index, as after a model reset, is passed on as no row.
            rowChanged(current.isValid() ? std::optional<size_t>(current.row()) : std::nullopt);
          });
  connect(list_, &QTreeView::doubleClicked, this, [this] { activated(); });
  connect(list_, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& at) { showMenu(at); });
}

void ListPage::showRow(std::optional<size_t> row) { userdata::showRow(*list_, row); }

bool ListPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    deleteKey();
    // Delete is consumed here so the list does not act on it too; every other event goes on as
    // usual.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kes::userdata
