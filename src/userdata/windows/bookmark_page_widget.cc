/*
 * Shows one bookmark page as a list with Edit, Delete and Go to buttons, a context menu, and a
 * code-type filter. All decisions rest with the BookmarkPage: the widget passes on selection,
 * filter and button actions, reloads the rows model when the page reports a change, and enables
 * the buttons and menu items from the page's button state. Go to emits the code that the page
 * hands back.
 */
#include "userdata/windows/bookmark_page_widget.h"

#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include "userdata/windows/bookmark_rows_model.h"

namespace kes::userdata {

BookmarkPageWidget::BookmarkPageWidget(BookmarkPage& page, BookmarkEditor editor,
                                       QWidget* parent)
    : ListPage(new BookmarkRowsModel(page), {100, 110, 250},
               tr("%1 bookmarks").arg(QString::fromStdString(page.caption())),
               {tr("&Edit"), tr("&Delete"), tr("&Go to Bookmark")}, parent),
      page_(page),
      editor_(std::move(editor)),
      model_(static_cast<BookmarkRowsModel*>(list().model())) {
  connect(&editButton(), &QPushButton::clicked, this, &BookmarkPageWidget::edit);
  connect(&deleteButton(), &QPushButton::clicked, this, &BookmarkPageWidget::remove);
  connect(&goToButton(), &QPushButton::clicked, this, &BookmarkPageWidget::goTo);
  // The current code's bookmark (or the first) is selected and in view on opening.
  showSelection();
}

void BookmarkPageWidget::rowChanged(std::optional<size_t> row) {
  // The page learns the selection first, so the button state read next matches the new row.
  page_.select(row);
  updateButtons();
}

void BookmarkPageWidget::filterChanged(uint32_t mask) {
  page_.setFilter(mask);
  // A new filter changes which bookmarks are rows, so the model is rebuilt before the buttons are
  // set.
  model_->reload();
  updateButtons();
}

void BookmarkPageWidget::showSelection() {
  showRow(page_.selected());
  updateButtons();
}

void BookmarkPageWidget::updateButtons() {
  const BookmarkButtons state = page_.buttons();
  editButton().setEnabled(state.edit);
  deleteButton().setEnabled(state.remove);
  goToButton().setEnabled(state.goTo);
}

void BookmarkPageWidget::edit() {
  // A cancelled or refused edit returns false, and the list is left as it is.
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
  // Nothing is emitted when the page gives no code, such as with no row selected.
  if (std::optional<PackedCode> code = page_.goTo()) emit goToRequested(*code);
}

void BookmarkPageWidget::showMenu(const QPoint& at) {
  const QModelIndex index = list().indexAt(at);
  // A right-click on a row makes it current first, so the menu acts on the clicked row.
  if (index.isValid()) list().setCurrentIndex(index);
  // Read after the current row may have changed, so the menu items match the clicked row.
  const BookmarkButtons state = page_.buttons();
  QMenu menu(this);
  menu.addAction(tr("&Edit"), this, &BookmarkPageWidget::edit)->setEnabled(state.edit);
  menu.addAction(tr("&Delete"), this, &BookmarkPageWidget::remove)->setEnabled(state.remove);
  menu.addAction(tr("&Go to Bookmark"), this, &BookmarkPageWidget::goTo)->setEnabled(state.goTo);
  menu.exec(list().viewport()->mapToGlobal(at));
}

}  // namespace kes::userdata
