#include "userdata/windows/sheet_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "help/windows/help_window.h"

namespace kes::userdata {

// Creates the OK, Cancel and Help box and wires it to `dialog`: OK and Cancel go to the dialog's
// accept and reject, Help opens the given topic.
QDialogButtonBox* makeSheetButtons(QDialog* dialog, int helpTopic) {
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  // The & in each text gives the button its keyboard mnemonic.
  buttons->button(QDialogButtonBox::Ok)->setText(QDialog::tr("&OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QDialog::tr("&Cancel"));
  buttons->button(QDialogButtonBox::Help)->setText(QDialog::tr("&Help"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog,
                   [dialog, helpTopic] { help::showHelpTopic(dialog, helpTopic); });
  return buttons;
}

}  // namespace kes::userdata
