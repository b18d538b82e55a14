/*
 * Lists the process's code history, one row per entry in the history's order, so a row number is
 * also an index into entries(). OK stays disabled until a row is current. OK and a double click
 * both go through accept, which closes the window and then emits the chosen code. The list is
 * filled once, so later additions are not shown.
 */
#include "lookup/windows/code_history_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/text_codec.h"

namespace kes::lookup {

CodeHistoryDialog::CodeHistoryDialog(const MCodeHistory& history, QWidget* parent)
    : QDialog(parent), history_(history), list_(new QListWidget(this)) {
  setWindowTitle(tr("History"));
  setAccessibleName(tr("Code history"));
  list_->setAccessibleName(tr("Codes selected"));
  // Long descriptions wrap inside the window rather than running off its right edge.
  list_->setWordWrap(true);
  list_->setTextElideMode(Qt::ElideNone);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (const auto& entry : history.entries()) list_->addItem(ui::fromData(MCodeHistory::listText(entry)));
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  ok_->setAccessibleName(tr("OK"));
  cancel->setAccessibleName(tr("Cancel"));
  ok_->setEnabled(false);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { ok_->setEnabled(row >= 0); });
  connect(list_, &QListWidget::itemDoubleClicked, this, &CodeHistoryDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &CodeHistoryDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(620, 360);
}

void CodeHistoryDialog::accept() {
  const int row = list_->currentRow();
  // With no current row, accept returns and the window stays open. The bounds check keeps the row
  // from indexing past entries().
  if (row < 0 || row >= static_cast<int>(history_.entries().size())) return;
  const PackedCode code = history_.entries()[size_t(row)].code;
  QDialog::accept();
  emit showCodeRequested(code);
}

}  // namespace kes::lookup
