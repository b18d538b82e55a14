/*
 * Builds the Add Code dialog: a read-only code and description, two checkboxes choosing where the
 * code goes, and the standard buttons with help. The window position is restored on the first show
 * and saved when the dialog is destroyed, but only if it was shown. targets() turns the ticked
 * boxes into the bit mask the caller acts on.
 */
#include "userdata/windows/add_code_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "help/windows/help_window.h"
#include "settings/settings_keys.h"
#include "ui/dialog_buttons.h"
#include "ui/window_placement.h"
#include "userdata/bookmark_store.h"

namespace kes::userdata {

namespace {
constexpr int kHelpTopic = 116;
}

AddCodeDialog::AddCodeDialog(const QString& code, const QString& description, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("Add Code"));
  setAccessibleName(windowTitle());

  code_ = new QLineEdit(code);
  code_->setReadOnly(true);
  code_->setAccessibleName(tr("Code"));
  description_ = new QPlainTextEdit(description);
  description_->setReadOnly(true);
  description_->setTabChangesFocus(true);
  description_->setAccessibleName(tr("Description"));
  // Four text lines plus 12 pixels of frame; with a line spacing of 16 that is 76 pixels.
  description_->setFixedHeight(description_->fontMetrics().lineSpacing() * 4 + 12);

  bookmarks_ = new QCheckBox(tr("Bookmarks"));
  stickyNotes_ = new QCheckBox(tr("Sticky Notes"));
  auto* group = new QGroupBox(tr("Add Code To (select all that apply):"));
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(bookmarks_);
  groupLayout->addWidget(stickyNotes_);

  auto* form = new QFormLayout;
  form->addRow(tr("Code:"), code_);
  form->addRow(tr("Description:"), description_);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(group);
  // The help button opens the dialog's help topic over this dialog.
  layout->addWidget(ui::makeDialogButtons(this, [this] { help::showHelpTopic(this, kHelpTopic); }));
  // The width is fixed at 400 and the height follows the layout, before any saved position is
  // applied.
  resize(400, sizeHint().height());
  // Focus starts on the first checkbox, since the code and description cannot be edited.
  bookmarks_->setFocus();
}

AddCodeDialog::~AddCodeDialog() {
  // A dialog that was never shown has no position of its own, so nothing is saved over the stored
  // one.
  if (placed_) ui::savePosition(*this, keys::kWindowAddCodes);
}

void AddCodeDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The saved position is applied once, on the first show; later shows keep wherever the user
  // moved the window.
  if (placed_) return;
  placed_ = true;
  ui::restorePosition(*this, keys::kWindowAddCodes);
}

// Both boxes ticked give ADD_TO_BOOKMARKS | ADD_TO_STICKY_NOTES, and none ticked gives 0.
int AddCodeDialog::targets() const {
  return (bookmarks_->isChecked() ? ADD_TO_BOOKMARKS : 0) |
         (stickyNotes_->isChecked() ? ADD_TO_STICKY_NOTES : 0);
}

}  // namespace kes::userdata
