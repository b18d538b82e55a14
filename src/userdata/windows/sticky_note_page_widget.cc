#include "userdata/windows/sticky_note_page_widget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/text_codec.h"
#include "userdata/windows/code_type_filter.h"
#include "userdata/windows/report_list.h"
#include "userdata/windows/sticky_note_rows_model.h"

namespace kes::userdata {

StickyNotePageWidget::StickyNotePageWidget(StickyNotePage& page, QWidget* parent)
    : QWidget(parent), page_(page) {
  filter_ = new CodeTypeFilter;
  model_ = new StickyNoteRowsModel(page_, this);
  list_ = makeReportList(model_, {80, 245, 90, 150});
  // The identifier column only carries the note's identifier; nobody reads or widens it.
  list_->setColumnHidden(StickyNoteRowsModel::IdentifierColumn, true);
  list_->header()->setStretchLastSection(false);
  // The description is the longest text: it takes what the window gives.
  list_->header()->setSectionResizeMode(StickyNoteRowsModel::DescriptionColumn,
                                        QHeaderView::Stretch);
  list_->setAccessibleName(tr("%1 sticky notes").arg(QString::fromStdString(page_.caption())));
  list_->installEventFilter(this);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);

  goTo_ = new QPushButton(tr("&Go to Code"));
  delete_ = new QPushButton(tr("&Delete"));
  viewNote_ = new QPushButton(tr("&View Note"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(goTo_);
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  buttons->addWidget(viewNote_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  connect(filter_, &CodeTypeFilter::maskChanged, this, [this](uint32_t mask) {
    page_.setFilter(mask);
    model_->reload();
    // The buttons act on a row: keep one selected while there are rows.
    if (!page_.rows().empty()) page_.select(0);
    showSelection();
  });
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            page_.select(current.isValid() ? std::optional<size_t>(current.row()) : std::nullopt);
            updateButtons();
          });
  connect(list_, &QTreeView::doubleClicked, this, [this] { goTo(); });
  connect(list_, &QTreeView::customContextMenuRequested, this, &StickyNotePageWidget::showMenu);
  connect(goTo_, &QPushButton::clicked, this, &StickyNotePageWidget::goTo);
  connect(delete_, &QPushButton::clicked, this, &StickyNotePageWidget::remove);
  connect(viewNote_, &QPushButton::clicked, this, &StickyNotePageWidget::viewNote);

  if (!page_.selected() && !page_.rows().empty()) page_.select(0);
  showSelection();
}

void StickyNotePageWidget::showSelection() {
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

void StickyNotePageWidget::updateButtons() {
  const StickyNoteButtons state = page_.buttons();
  goTo_->setEnabled(state.goTo);
  delete_->setEnabled(state.remove);
  viewNote_->setEnabled(state.viewNote);
}

void StickyNotePageWidget::remove() {
  if (!page_.remove()) return;
  model_->reload();
  showSelection();
}

void StickyNotePageWidget::goTo() {
  if (std::optional<PackedCode> code = page_.goTo()) emit goToRequested(*code);
}

void StickyNotePageWidget::viewNote() {
  if (std::optional<std::string> request = page_.viewNoteRequest())
    emit viewNoteRequested(ui::fromData(*request));
}

void StickyNotePageWidget::showMenu(const QPoint& at) {
  const QModelIndex index = list_->indexAt(at);
  if (index.isValid()) list_->setCurrentIndex(index);
  const bool row = page_.selected().has_value();
  QMenu menu(tr("Sticky Notes"), this);
  menu.addAction(tr("&Go to code"), this, &StickyNotePageWidget::goTo)->setEnabled(row);
  menu.addAction(tr("&Delete"), this, &StickyNotePageWidget::remove)
      ->setEnabled(row && page_.editable());
  menu.addAction(tr("&Help"), this, &StickyNotePageWidget::helpRequested);
  menu.exec(list_->viewport()->mapToGlobal(at));
}

bool StickyNotePageWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    remove();  // does nothing on the read-only page
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kes::userdata
