/*
 * Builds the dialog for one sticky note around a StickyNoteDialog that holds the note's state and
 * rules. The name and text fields are copied into it only when the note is confirmed or left
 * through the Sticky Notes button. Typed codes go to assignCodes; selected rows of the assigned
 * list go to unassignCodes, and both rebuild the list from the note. The Assign and UnAssign
 * buttons are switched on and off by the entry text, list selection, focus and each rebuild.
 */
#include "userdata/windows/sticky_note_window.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "help/windows/help_window.h"
#include "ui/dialog_buttons.h"
#include "ui/text_codec.h"

namespace kes::userdata {

namespace {
constexpr int kHelpTopic = 111;

// The buddy lets the label's & mnemonic move focus to the field.
QLabel* labelFor(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}
}  // namespace

StickyNoteWindow::StickyNoteWindow(StickyNoteStore& store, const std::string& code,
                                   const std::string& identifier, bool newNote, QWidget* parent)
    : QDialog(parent), note_(store, code, identifier, newNote) {
  setWindowTitle(ui::fromData(note_.caption()));
  setAccessibleName(windowTitle());
  const bool editable = note_.editable();

  auto* date = new QLineEdit(ui::fromData(note_.date()));
  date->setReadOnly(true);
  date->setAccessibleName(tr("Date Modified or Added"));
  name_ = new QLineEdit(ui::fromData(note_.name));
  name_->setAccessibleName(tr("Sticky Note Name"));
  // A global note is read, not changed: read-only fields stay legible where disabled ones
  // would grey the text out.
  name_->setReadOnly(!editable);
  text_ = new QPlainTextEdit(ui::fromData(note_.text));
  text_->setAccessibleName(tr("Sticky note text"));
  text_->setReadOnly(!editable);
  text_->setTabChangesFocus(true);

  auto* selected = new QLineEdit(ui::fromData(note_.selectedCode()));
  selected->setReadOnly(true);
  selected->setAccessibleName(tr("Selected Code"));
  enterCodes_ = new QPlainTextEdit;
  enterCodes_->setAccessibleName(tr("Enter Codes"));
  enterCodes_->setTabChangesFocus(true);
  // Unlike the name and text, code entry is disabled outright on a read-only note.
  enterCodes_->setEnabled(editable);
  enterCodes_->setToolTip(tr("Codes to assign to this note, separated by commas or lines"));
  assign_ = new QPushButton(tr("Assign->"));
  assign_->setEnabled(false);
  unassign_ = new QPushButton(tr("UnAssign"));
  unassign_->setEnabled(false);
  assigned_ = new QTreeWidget;
  assigned_->setAccessibleName(tr("Codes Assigned to Sticky Note"));
  assigned_->setHeaderLabels({tr("Code"), tr("Description")});
  assigned_->setRootIsDecorated(false);
  // Several rows can be chosen and unassigned together.
  assigned_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  assigned_->setColumnWidth(0, 80);
  // Watched so that UnAssign goes off when the list loses focus with nothing chosen.
  assigned_->installEventFilter(this);

  // Left: the note; right: the codes it is assigned to.
  auto* left = new QVBoxLayout;
  left->addWidget(labelFor(tr("Date Modified or Added:"), date));
  left->addWidget(date);
  left->addWidget(labelFor(tr("Sticky Note &Name:"), name_));
  left->addWidget(name_);
  left->addWidget(labelFor(tr("Sticky Note &Text:"), text_));
  left->addWidget(text_, 1);

  auto* assignRow = new QHBoxLayout;
  assignRow->addWidget(assign_);
  assignRow->addWidget(unassign_);
  assignRow->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(labelFor(tr("Selected Code:"), selected));
  right->addWidget(selected);
  right->addWidget(labelFor(tr("&Enter Codes"), enterCodes_));
  right->addWidget(enterCodes_, 1);
  right->addLayout(assignRow);
  right->addWidget(labelFor(tr("Codes &Assigned to Sticky Note"), assigned_));
  right->addWidget(assigned_, 2);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addSpacing(8);
  columns->addLayout(right, 1);

  stickyNotes_ = new QPushButton(tr("&Sticky Notes"));
  QDialogButtonBox* buttons =
      ui::makeDialogButtons(this, [this] { help::showHelpTopic(this, kHelpTopic); });
  auto* foot = new QHBoxLayout;
  foot->addWidget(stickyNotes_);
  foot->addWidget(buttons, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(foot);

  connect(enterCodes_, &QPlainTextEdit::textChanged, this, [this] {
    // Assign is enabled only while the note's check accepts the typed codes.
    assign_->setEnabled(StickyNoteDialog::assignEnabled(ui::toData(enterCodes_->toPlainText())));
  });
  connect(assign_, &QPushButton::clicked, this, &StickyNoteWindow::assignCodes);
  connect(unassign_, &QPushButton::clicked, this, &StickyNoteWindow::unassignCodes);
  connect(assigned_, &QTreeWidget::itemSelectionChanged, this, [this] {
    // This only switches UnAssign on; switching it off is left to eventFilter and fillAssigned.
    if (note_.editable() && !assigned_->selectedItems().isEmpty()) unassign_->setEnabled(true);
  });
  connect(stickyNotes_, &QPushButton::clicked, this, &StickyNoteWindow::openStickyNotes);

  fillAssigned();
  resize(640, 400);
  (editable ? static_cast<QWidget*>(name_) : text_)->setFocus();
}

// Rebuilds the list from the note's assigned codes, removing the key mark from each code for
// display.
void StickyNoteWindow::fillAssigned() {
  assigned_->clear();
  for (const AssignedCode& code : note_.assigned()) {
    auto* item = new QTreeWidgetItem(assigned_, {ui::fromData(withoutMark(code.key)),
                                                 ui::fromData(code.description)});
    // The tooltip shows the whole description, which the column may cut.
    item->setToolTip(1, item->text(1));
  }
  // The rebuild drops any selection, so UnAssign goes off with it.
  unassign_->setEnabled(false);
}

bool StickyNoteWindow::eventFilter(QObject* watched, QEvent* event) {
  // UnAssign stays usable while the list has a chosen row, even when the focus moves to the
  // button itself; it goes off when the list is left with no row chosen.
  if (watched == assigned_ && event->type() == QEvent::FocusOut &&
      assigned_->selectedItems().isEmpty())
    unassign_->setEnabled(false);
  return QDialog::eventFilter(watched, event);
}

// The note takes the typed text, and the field and its button are then cleared for new input.
void StickyNoteWindow::assignCodes() {
  note_.assignCodes(ui::toData(enterCodes_->toPlainText()));
  enterCodes_->clear();
  assign_->setEnabled(false);
  fillAssigned();
}

void StickyNoteWindow::unassignCodes() {
  std::vector<size_t> rows;
  for (QTreeWidgetItem* item : assigned_->selectedItems())
    rows.push_back(static_cast<size_t>(assigned_->indexOfTopLevelItem(item)));
  note_.unassignRows(std::move(rows));
  fillAssigned();
}

void StickyNoteWindow::takeTypedFields() {
  // The note holds only what was last copied here, so this must run before the note is checked or
  // used.
  note_.name = ui::toData(name_->text());
  note_.text = ui::toData(text_->toPlainText());
}

void StickyNoteWindow::accept() {
  takeTypedFields();
  // When the note refuses, the dialog stays open with the typed fields unchanged.
  if (!note_.ok()) return;
  QDialog::accept();
}

void StickyNoteWindow::openStickyNotes() {
  std::optional<size_t> row;
  // A row is passed only when the current item is also selected.
  if (QTreeWidgetItem* item = assigned_->currentItem(); item && item->isSelected())
    row = static_cast<size_t>(assigned_->indexOfTopLevelItem(item));
  takeTypedFields();
  // Not saved: the dialog stays, with the note still here to keep or copy.
  std::optional<std::string> code = note_.stickyNotesButton(row);
  if (!code) return;
  // Closes through QDialog::accept itself, so this class's accept and its note_.ok() are not run.
  QDialog::accept();
  emit stickyNotesWindowRequested(ui::fromData(*code));
}

}  // namespace kes::userdata
