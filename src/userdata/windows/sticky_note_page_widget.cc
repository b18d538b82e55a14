#include "userdata/windows/sticky_note_page_widget.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include "ui/text_codec.h"
#include "userdata/windows/sticky_note_rows_model.h"

namespace kes::userdata {

// Fills a ListPage with a StickyNotePage's notes and keeps three things in step: the page's
// selected row, the list's selection and the buttons' enabled state. Row changes, filter changes
// and removals go to the page first. The model is then reset where rows changed, and the page's
// selection is shown again through showSelection.
StickyNotePageWidget::StickyNotePageWidget(StickyNotePage& page, QWidget* parent)
    : ListPage(new StickyNoteRowsModel(page), {80, 245, 90, 150},
               tr("%1 sticky notes").arg(QString::fromStdString(page.caption())),
               {tr("&Go to Code"), tr("&Delete"), tr("&View Note")}, parent),
      page_(page),
      model_(static_cast<StickyNoteRowsModel*>(list().model())) {
  // The identifier column only carries the note's identifier; nobody reads or widens it.
  list().setColumnHidden(StickyNoteRowsModel::IdentifierColumn, true);
  // Turns off the stretch that makeReportList gave the last column, so the description column
  // takes the spare width instead.
  list().header()->setStretchLastSection(false);
  // The description is the longest text: it takes what the window gives.
  list().header()->setSectionResizeMode(StickyNoteRowsModel::DescriptionColumn,
                                        QHeaderView::Stretch);
  connect(&goToButton(), &QPushButton::clicked, this, &StickyNotePageWidget::goTo);
  connect(&deleteButton(), &QPushButton::clicked, this, &StickyNotePageWidget::remove);
  connect(&viewNoteButton(), &QPushButton::clicked, this, &StickyNotePageWidget::viewNote);

  // With rows and no selection, the first row starts selected.
  if (!page_.selected() && !page_.rows().empty()) page_.select(0);
  showSelection();
}

void StickyNotePageWidget::rowChanged(std::optional<size_t> row) {
  page_.select(row);
  // The page decides which buttons apply to the new row.
  updateButtons();
}

void StickyNotePageWidget::filterChanged(uint32_t mask) {
  page_.setFilter(mask);
  model_->reload();
  // The buttons act on a row: keep one selected while there are rows.
  if (!page_.rows().empty()) page_.select(0);
  showSelection();
}

void StickyNotePageWidget::showSelection() {
  showRow(page_.selected());
  updateButtons();
}

void StickyNotePageWidget::updateButtons() {
  const StickyNoteButtons state = page_.buttons();
  goToButton().setEnabled(state.goTo);
  deleteButton().setEnabled(state.remove);
  viewNoteButton().setEnabled(state.viewNote);
}

void StickyNotePageWidget::remove() {
  // When the page removes nothing, the model and selection are left as they are.
  if (!page_.remove()) return;
  model_->reload();
  showSelection();
}

void StickyNotePageWidget::goTo() {
  // Emits only when the page yields a code.
  if (std::optional<PackedCode> code = page_.goTo()) emit goToRequested(*code);
}

void StickyNotePageWidget::viewNote() {
  if (std::optional<std::string> request = page_.viewNoteRequest())
    emit viewNoteRequested(ui::fromData(*request));
}

void StickyNotePageWidget::showMenu(const QPoint& at) {
  const QModelIndex index = list().indexAt(at);
  // A right-click on a row makes that row current first, so the menu's enabled state reflects it.
  if (index.isValid()) list().setCurrentIndex(index);
  const bool row = page_.selected().has_value();
  QMenu menu(tr("Sticky Notes"), this);
  menu.addAction(tr("&Go to code"), this, &StickyNotePageWidget::goTo)->setEnabled(row);
  menu.addAction(tr("&Delete"), this, &StickyNotePageWidget::remove)
      ->setEnabled(row && page_.editable());
  menu.addAction(tr("&Help"), this, &StickyNotePageWidget::helpRequested);
  menu.exec(list().viewport()->mapToGlobal(at));
}

}  // namespace kes::userdata
