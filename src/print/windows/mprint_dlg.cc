/*
 * Builds the Print Report dialog and runs the path the lookup window's Print takes through it. The
 * constructor shows the selected code read-only, makes one check box per report option in one of
 * two group boxes, and pairs each box with its ReportOption in boxes_. selectedBits ORs the bits
 * of every ticked, enabled box, and each toggle re-evaluates it to enable or disable Print.
 * openPrintReports calls Page Setup first, then this dialog, then the standard Print dialog, then
 * the print job, and stops at the first refusal.
 */
#include "print/windows/mprint_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "print/windows/mprint.h"
#include "settings/message_sink.h"

namespace kes::print {

MPrintDlg::MPrintDlg(QWidget* parent, MPrint& view, const PrintContext& context)
    : QDialog(parent), view_(view) {
  setWindowTitle(tr("Print Report"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Select the reports you would like to print."), this));

  auto* codeRow = new QHBoxLayout;
  auto* codeLabel = new QLabel(tr("Selected Code:"), this);
  auto* code = new QLineEdit(QString::fromStdString(context.selectedCodeText()), this);
  code->setReadOnly(true);
  code->setAccessibleName(tr("Selected Code"));
  codeLabel->setBuddy(code);
  codeRow->addWidget(codeLabel);
  codeRow->addWidget(code, 1);
  layout->addLayout(codeRow);

  auto* groups = new QHBoxLayout;
  auto* general = new QGroupBox(tr("General Reports"), this);
  auto* specific = new QGroupBox(tr("Code Specific Reports"), this);
  auto* generalBoxes = new QVBoxLayout(general);
  auto* specificBoxes = new QVBoxLayout(specific);
  // Disabled options still get a box, greyed out, so box(control) finds every option whether or
  // not it has anything to print.
  for (const ReportOption& option : reportOptions(context)) {
    const bool isGeneral = option.group == ReportGroup::General;
    // The group box is the box's parent widget, and the tests read the group from the parent's
    // title.
    auto* box = new QCheckBox(QString::fromStdString(option.caption), isGeneral ? general : specific);
    box->setAccessibleName(box->text());
    box->setEnabled(option.enabled);
    connect(box, &QCheckBox::toggled, this, &MPrintDlg::updatePrintButton);
    (isGeneral ? generalBoxes : specificBoxes)->addWidget(box);
    // boxes_ keeps the order of reportOptions, which is also the order the boxes are created and
    // laid out.
    boxes_.emplace_back(box, option);
  }
  generalBoxes->addStretch(1);
  specificBoxes->addStretch(1);
  groups->addWidget(general, 1);
  groups->addWidget(specific, 1);
  layout->addLayout(groups, 1);

  auto* buttons = new QHBoxLayout;
  print_ = new QPushButton(tr("&Print ..."), this);
  auto* cancel = new QPushButton(tr("&Cancel"), this);
  setup_ = new QPushButton(tr("&Setup ..."), this);
  help_ = new QPushButton(tr("&Help"), this);
  print_->setDefault(true);
  for (QPushButton* button : {print_, cancel, setup_, help_}) {
    // The mnemonic and the trailing ellipsis are stripped from each accessible name, so "&Setup
    // ..." becomes "Setup".
    button->setAccessibleName(button->text().remove('&').remove(" ...").trimmed());
    // Only Print is auto-default, so Enter presses Print even while another button has focus.
    button->setAutoDefault(button == print_);
  }
  buttons->addStretch(1);
  buttons->addWidget(print_);
  buttons->addWidget(cancel);
  buttons->addWidget(setup_);
  buttons->addWidget(help_);
  layout->addLayout(buttons);

  // Start on the first report there is to tick.
  for (const auto& [box, option] : boxes_) {
    // When every box is disabled, no box takes focus.
    if (!box->isEnabled()) continue;
    box->setFocus();
    break;
  }

  connect(print_, &QPushButton::clicked, this, &MPrintDlg::printClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The Page Setup answer is ignored here; MPrint keeps the printer and margins only on OK.
  connect(setup_, &QPushButton::clicked, this, [this] { view_.pageSetup(this); });
  connect(help_, &QPushButton::clicked, this, &MPrintDlg::helpRequested);
  // No box is ticked yet, so this starts with Print disabled.
  updatePrintButton();
}

// A box that is ticked but disabled adds nothing. For example, ticked options with bits 1 and 4
// give 5.
int MPrintDlg::selectedBits() const {
  int bits = 0;
  for (const auto& [box, option] : boxes_)
    if (box->isEnabled() && box->isChecked()) bits |= option.bits;
  return bits;
}

// Returns the first box whose option has this control id, or nullptr when none has it.
QCheckBox* MPrintDlg::box(int control) const {
  for (const auto& [box, option] : boxes_)
    if (option.control == control) return box;
  return nullptr;
}

void MPrintDlg::updatePrintButton() { print_->setEnabled(selectedBits() != 0); }

void MPrintDlg::printClicked() {
  // Print is normally disabled while nothing is ticked, but the click is checked again; the
  // warning leaves the dialog open and its result unchanged.
  if (selectedBits() == 0) {
    messages().show(kNothingSelected, kPrintErrorCaption, Buttons::Ok, Icon::Warning);
    return;
  }
  accept();
}

bool openPrintReports(QWidget* parent, MPrint& view, const PrintContext& context,
                      const std::function<void()>& help) {
  // Page Setup runs before the dialog, and the dialog opens whatever the answer.
  view.pageSetup(parent);
  MPrintDlg dialog(parent, view, context);
  // Without a help function, the Help button is disabled rather than left doing nothing.
  if (help)
    QObject::connect(&dialog, &MPrintDlg::helpRequested, &dialog, help);
  else
    dialog.helpButton()->setEnabled(false);
  // Cancel in this dialog, or in the standard Print dialog, returns false before any job starts.
  if (dialog.exec() != QDialog::Accepted) return false;
  if (!view.choosePrinter(parent)) return false;
  return view.print(reportSources(dialog.selectedBits(), context), parent).ok;
}

}  // namespace kes::print
