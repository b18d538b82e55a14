/*
 * Builds a button box with OK and Cancel, plus Help only when a callback is given. The buttons get
 * mnemonic labels and are wired to the dialog's accept and reject. The box is returned without a
 * parent for the caller to place.
 */
#include "ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace kes::ui {

QDialogButtonBox* makeDialogButtons(QDialog* dialog, std::function<void()> help) {
  QDialogButtonBox::StandardButtons kinds = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
  if (help) kinds |= QDialogButtonBox::Help;
  auto* buttons = new QDialogButtonBox(kinds);
  buttons->button(QDialogButtonBox::Ok)->setText(QDialog::tr("&OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QDialog::tr("&Cancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  if (help) {
    buttons->button(QDialogButtonBox::Help)->setText(QDialog::tr("&Help"));
    // With the dialog as context, the connection ends when the dialog is destroyed.
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog, std::move(help));
  }
  return buttons;
}

}  // namespace kes::ui
