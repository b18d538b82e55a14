#include "userdata/windows/bookmark_page_widget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "userdata/windows/bookmark_rows_model.h"
#include "userdata/windows/code_type_filter.h"
#include "userdata/windows/report_list.h"

namespace kes::userdata {

BookmarkPageWidget::BookmarkPageWidget(BookmarkPage& page, BookmarkEditor editor,
                                       QWidget* parent)
    : QWidget(parent), page_(page), editor_(std::move(editor)) {
  filter_ = new CodeTypeFilter;
  model_ = new BookmarkRowsModel(page_, this);
  list_ = makeReportList(model_, {100, 110, 250});
  list_->setAccessibleName(tr("%1 bookmarks").arg(QString::fromStdString(page_.caption())));
  list_->installEventFilter(this);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);

  edit_ = new QPushButton(tr("&Edit"));
  delete_ = new QPushButton(tr("&Delete"));
  goTo_ = new QPushButton(tr("&Go to Bookmark"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(edit_);
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  buttons->addWidget(goTo_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  connect(filter_, &CodeTypeFilter::maskChanged, this, [this](uint32_t mask) {
    page_.setFilter(mask);
    model_->reload();
    updateButtons();
  });
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            page_.select(current.isValid() ? std::optional<size_t>(current.row()) : std::nullopt);
            updateButtons();
          });
  connect(list_, &QTreeView::doubleClicked, this, [this] { goTo(); });
  connect(list_, &QTreeView::customContextMenuRequested, this, &BookmarkPageWidget::showMenu);
  connect(edit_, &QPushButton::clicked, this, &BookmarkPageWidget::edit);
  connect(delete_, &QPushButton::clicked, this, &BookmarkPageWidget::remove);
  connect(goTo_, &QPushButton::clicked, this, &BookmarkPageWidget::goTo);

  // The current code's bookmark (or the first) is selected and in view on opening.
  showSelection();
}

void BookmarkPageWidget::showSelection() {
  const std::optional<size_t> row = page_.selected();
  QItemSelectionModel* selection = list_->selectionModel();
  if (!row) {
    selection->clearSelection();
    selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
  } else {
    const QModelIndex index = model_->index(static_cast<int>(*row), 0);
    selection->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
  }
  updateButtons();
}

void BookmarkPageWidget::updateButtons() {
  const BookmarkButtons state = page_.buttons();
  edit_->setEnabled(state.edit);
  delete_->setEnabled(state.remove);
  goTo_->setEnabled(state.goTo);
}

void BookmarkPageWidget::edit() {
  if (!page_.edit(editor_)) return;
  model_->reload();
  showSelection();
}

void BookmarkPageWidget::remove() {
  if (!page_.remove()) return;
  model_->reload();
  showSelection();
}

void BookmarkPageWidget::goTo() {
  if (std::optional<PackedCode> code = page_.goTo()) emit goToRequested(*code);
}

void BookmarkPageWidget::showMenu(const QPoint& at) {
  const QModelIndex index = list_->indexAt(at);
  if (index.isValid()) list_->setCurrentIndex(index);
  const BookmarkButtons state = page_.buttons();
  QMenu menu(this);
  menu.addAction(tr("&Edit"), this, &BookmarkPageWidget::edit)->setEnabled(state.edit);
  menu.addAction(tr("&Delete"), this, &BookmarkPageWidget::remove)->setEnabled(state.remove);
  menu.addAction(tr("&Go to Bookmark"), this, &BookmarkPageWidget::goTo)->setEnabled(state.goTo);
  menu.exec(list_->viewport()->mapToGlobal(at));
}

bool BookmarkPageWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
      remove();  // does nothing on the read-only page
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kes::userdata
