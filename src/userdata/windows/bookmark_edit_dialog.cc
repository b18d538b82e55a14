/*
 * Builds the dialog that edits a bookmark's description and category, while the code is shown
 * read-only. The description is cut back to its limit whenever it changes, and it is fully
 * selected on focus; the category combo lists the known categories and also takes typed text.
 * bookmarkEditor wraps a modal run of the dialog as the editor function the stores call, giving
 * the edit or nothing on cancel. The dialog size is restored on construction and saved on
 * destruction.
 */
#include "userdata/windows/bookmark_edit_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "ui/dialog_buttons.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"
#include "userdata/bookmark_categories.h"

namespace kes::userdata {

namespace {
constexpr unsigned kResourceNumber = 260;  // its size is kept under this number
}

BookmarkEditDialog::BookmarkEditDialog(const BookmarkEditRequest& request, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(ui::fromData(request.caption));
  setAccessibleName(windowTitle());
  setSizeGripEnabled(true);

  code_ = new QLineEdit(ui::fromData(request.code));
  code_->setReadOnly(true);  // shown, never edited: a bookmark keeps its code
  code_->setAccessibleName(tr("Code"));

  description_ = new QPlainTextEdit(ui::fromData(request.description));
  description_->setAccessibleName(tr("Description"));
  description_->setTabChangesFocus(true);
  description_->installEventFilter(this);
  // Every change, typed or pasted, is checked against the description limit.
  connect(description_, &QPlainTextEdit::textChanged, this, &BookmarkEditDialog::limitDescription);

  category_ = new QComboBox;
  category_->setEditable(true);
  // Typed categories are not added to the list, so the list keeps only the known names.
  category_->setInsertPolicy(QComboBox::NoInsert);
  category_->setAccessibleName(tr("Category"));
  for (const std::string& name : bookmarkCategories().names())
    category_->addItem(ui::fromData(name));
  category_->lineEdit()->setMaxLength(static_cast<int>(kBookmarkCategoryWidth));
  // Set after the items are added, so a category that is missing from the list still shows as
  // typed text.
  category_->setCurrentText(ui::fromData(request.category));

  QDialogButtonBox* buttons = ui::makeDialogButtons(this);

  auto* form = new QFormLayout(this);
  form->addRow(tr("Code:"), code_);
  form->addRow(tr("&Description:"), description_);
  form->addRow(tr("C&ategory:"), category_);
  form->addRow(buttons);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

  resize(420, 260);
  // The fixed 420 by 260 default applies only when no saved size is restored over it.
  ui::restoreSize(*this, kResourceNumber);
}

BookmarkEditDialog::~BookmarkEditDialog() { ui::saveSize(*this, kResourceNumber); }

bool BookmarkEditDialog::eventFilter(QObject* watched, QEvent* event) {
  // The whole description is selected when it gets the focus, so typing replaces it.
  if (watched == description_ && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, description_, [this] { description_->selectAll(); });
  return QDialog::eventFilter(watched, event);
}

void BookmarkEditDialog::limitDescription() {
  const QString text = description_->toPlainText();
  // Text at or under the limit stays untouched, so ordinary typing costs one length check.
  if (text.size() <= static_cast<qsizetype>(kBookmarkDescriptionLimit)) return;
  // The blocker stops setPlainText from raising textChanged again and re-entering this method.
  QSignalBlocker block(description_);
  // Pasting five characters past the limit keeps the first limit characters and drops the rest.
  description_->setPlainText(text.left(static_cast<qsizetype>(kBookmarkDescriptionLimit)));
  // setPlainText moves the cursor to the start, so it is put back at the end where typing went on.
  description_->moveCursor(QTextCursor::End);
}

BookmarkEdit BookmarkEditDialog::edited() const {
  return {ui::toData(description_->toPlainText()), ui::toData(category_->currentText())};
}

BookmarkEditor bookmarkEditor(QWidget* parent) {
  return [parent](const BookmarkEditRequest& request) -> std::optional<BookmarkEdit> {
    BookmarkEditDialog dialog(request, parent);
    // Cancel or close gives no edit, so the caller leaves the bookmark unchanged.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.edited();
  };
}

}  // namespace kes::userdata
