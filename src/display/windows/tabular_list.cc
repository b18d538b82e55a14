/*
 * Runs the tabular listing view: a QListView over a TabularListModel, drawn by a
 * TabularListDelegate that shares the same model. The model's layout width is set from the view's
 * width in relayout, both at construction and on each resize, and row heights follow from that
 * width. Mouse and key handlers turn user actions into signals: lineSelected for row moves,
 * codeReferencePicked for double-clicked references, and showCodeTextRequested for picks made in
 * the deleted-codes or colour-code windows opened from the context menu. The lookup dialog
 * connects these signals and decides what follows.
 */
#include "display/windows/tabular_list.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "display/deleted_codes.h"
#include "display/windows/color_code_lists_sheet.h"
#include "display/windows/deleted_codes_sheet.h"
#include "display/windows/tabular_list_delegate.h"
#include "settings/process_state.h"
#include "ui/text_codec.h"

namespace kes::display {

MTabularList::MTabularList(QWidget* parent)
    : QListView(parent), model_(new TabularListModel(this)), delegate_(new TabularListDelegate(*model_, this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Rows wrap to different numbers of lines, so every row needs its own size hint.
  setUniformItemSizes(false);
  // Mouse tracking makes the view receive moves without a pressed button.
  setMouseTracking(true);
  setAccessibleName(tr("Tabular listing"));
  // The model needs a layout width before any code is shown.
  relayout();
}

void MTabularList::relayout() {
  // The width left for text does not depend on whether the scroll bar shows, so that showing
  // it never moves a line break.
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // The width never falls below 50 pixels. For example, a 600-pixel view with a 1-pixel frame and
  // a 17-pixel bar leaves 600 - 2 - 17 = 581.
  model_->setLayoutWidth(std::max(50, width() - 2 * frameWidth() - scrollBar), font());
}

void MTabularList::resizeEvent(QResizeEvent* event) {
  // The row is read before the relayout, because new heights move rows away from where the view
  // had scrolled.
  const int row = selectedRow();
  relayout();
  QListView::resizeEvent(event);
  // Reselecting scrolls the same row back to the centre after the heights change.
  if (row >= 0) selectRow(row);
}

int MTabularList::showCode(const std::string& codeText) {
  const int shown = model_->showCode(codeText);
  // When nothing is shown, -1 clears the selection instead of keeping a row from the old listing.
  selectRow(shown > 0 ? model_->listing().selectedRow() : -1);
  return shown;
}

bool MTabularList::showNext() {
  const bool moved = model_->showNext();
  // The listing's selected row is used even when the move fails, so the view matches the model
  // either way.
  selectRow(model_->rowCount() > 0 ? model_->listing().selectedRow() : -1);
  return moved;
}

bool MTabularList::showPrevious() {
  const bool moved = model_->showPrevious();
  selectRow(model_->rowCount() > 0 ? model_->listing().selectedRow() : -1);
  return moved;
}

void MTabularList::clearList() { model_->clear(); }

int MTabularList::selectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void MTabularList::selectRow(int row) {
  // Any out-of-range row, including -1, clears the selection; this is how callers deselect.
  if (row < 0 || row >= model_->rowCount()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = model_->index(row);
  // ClearAndSelect keeps one selected row, and it also makes that row current for the keyboard.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index, QAbstractItemView::PositionAtCenter);
}

PackedCode MTabularList::codeAtLine(int row) const {
  return model_->listing().codeAtLine(row < 0 ? selectedRow() : row);
}

LineHeader MTabularList::selectedHeader() const {
  const int row = selectedRow();
  // A default LineHeader stands for "no row".
  return row >= 0 ? model_->listing().rows()[size_t(row)].header : LineHeader{};
}

void MTabularList::copySelection() {
  const int row = selectedRow();
  const std::string text = copyTextOfRow(model_->listing(), row);
  // An empty copy text leaves the clipboard untouched.
  if (!text.empty()) QApplication::clipboard()->setText(ui::fromData(text));
}

QString MTabularList::referenceAt(const QPoint& viewportPos) const {
  // References are picked only in ICD listings.
  if (!model_->listing().isIcd()) return {};
  const QModelIndex index = indexAt(viewportPos);
  if (!index.isValid()) return {};
  // The delegate measures within the item, so the point is made relative to the item's top-left
  // corner.
  const QPoint inItem = viewportPos - visualRect(index).topLeft();
  const auto [displayRow, character] = delegate_->characterAt(index, inItem);
  // The pick looks at the first two display rows of a line.
  if (displayRow < 0 || displayRow > 1 || character < 0) return {};
  const auto& text = model_->layoutOf(index.row()).displayRows[size_t(displayRow)];
  return ui::fromData(
      pickReferenceAt(text, size_t(character), model_->listing().codeType() == CT_ICD10CM));
}

void MTabularList::mouseReleaseEvent(QMouseEvent* event) {
  // The base handler runs first, so the selection already reflects the click when lineSelected is
  // emitted.
  QListView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && selectedRow() >= 0) emit lineSelected(selectedRow());
}

void MTabularList::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base handler runs before the pick, so the double-clicked row has become current.
  QListView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QString picked = referenceAt(event->position().toPoint());
  if (!picked.isEmpty()) emit codeReferencePicked(picked);
}

void MTabularList::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    // Returning here keeps the copy shortcut from reaching the base handler.
    copySelection();
    return;
  }
  QListView::keyPressEvent(event);
}

void MTabularList::keyReleaseEvent(QKeyEvent* event) {
  QListView::keyReleaseEvent(event);
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      // Auto-repeat releases are skipped, so holding a cursor key emits once, when the key is let
      // go.
      if (!event->isAutoRepeat() && selectedRow() >= 0) emit lineSelected(selectedRow());
      break;
    default: break;
  }
}

void MTabularList::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setAccessibleName(tr("Tabular listing menu"));
  QAction* notes = menu.addAction(tr("View Sticky Notes"), this, [this] { emit viewStickyNotesRequested(4); });
  QAction* bookmarks = menu.addAction(tr("View Bookmarks"), this, [this] { emit viewBookmarksRequested(1); });
  // The sticky-note and bookmark windows answer these once the lookup dialog connects them.
  notes->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&MTabularList::viewStickyNotesRequested)));
  bookmarks->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&MTabularList::viewBookmarksRequested)));
  menu.addAction(tr("Deleted Codes"), this, [this] { openDeletedCodes(); });
  menu.addSeparator();
  menu.addAction(tr("&CPT Color Codes"), this, [this] { openColorCodeLists(ColorBook::Cpt); });
  menu.addAction(tr("ICD-9 Vol. &1 Color Codes"), this, [this] { openColorCodeLists(ColorBook::Icd9Vol1); });
  menu.addAction(tr("ICD-1&0 CM Color Codes"), this, [this] { openColorCodeLists(ColorBook::Icd10); });
  menu.addAction(tr("ICD-9 Vol. &3 Color Codes"), this, [this] { openColorCodeLists(ColorBook::Icd9Vol3); });
  menu.addAction(tr("HCPCS Color Codes"), this, [this] { openColorCodeLists(ColorBook::Hcpcs); });
  // exec blocks until the menu closes; the actions' lambdas run inside it while the view is still
  // alive.
  menu.exec(event->globalPos());
}

void MTabularList::openDeletedCodes() {
  // The list is loaded fresh from the data folder each time, and it lives on the stack for the
  // whole modal run, as the sheet's pages hold a reference to it.
  DeletedCodeList list(programPath("data/deletes.dat"));
  list.load();
  MDeletedCodePS sheet(list, PackedCode::FromText("0000"), "00", this);
  // The sheet's picks are forwarded unchanged through this view's own signal.
  connect(&sheet, &MDeletedCodePS::showCodeTextRequested, this, &MTabularList::showCodeTextRequested);
  sheet.exec();
}

void MTabularList::openColorCodeLists(ColorBook book) {
  // create returns null after it has shown its own message.
  ColorCodeListsSheet* sheet = ColorCodeListsSheet::create(book, this);
  if (!sheet) return;  // no list has a code: the message was shown
  connect(sheet, &ColorCodeListsSheet::showCodeTextRequested, this, &MTabularList::showCodeTextRequested);
  sheet->exec();
  // The sheet is deleted after exec returns; its signal connection goes with it.
  delete sheet;
}

}  // namespace kes::display
