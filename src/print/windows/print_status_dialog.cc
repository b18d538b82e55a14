/*
 * Builds the printing status window as a column of centred labels (title, report name, printer,
 * optional port or file, page) above a default Cancel button. Callers update the report and page
 * labels as a job advances; Cancel, Escape and closing the window only raise a flag that the job
 * reads through cancelled().
 */
#include "print/windows/print_status_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kes::print {
namespace {

QLabel* centredLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

PrintStatusDialog::PrintStatusDialog(QWidget* parent, const QString& printerName, const QString& portOrFile)
    : QDialog(parent) {
  setWindowTitle(tr("Printing"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(centredLabel(tr("Printing"), this));
  report_ = centredLabel(tr("Untitled"), this);
  report_->setAccessibleName(tr("Report"));
  layout->addWidget(report_);
  layout->addWidget(centredLabel(tr("on the"), this));
  auto* printer = centredLabel(printerName, this);
  printer->setAccessibleName(tr("Printer"));
  layout->addWidget(printer);
  // With an empty port or file the row is left out entirely.
  if (!portOrFile.isEmpty()) {
    auto* port = centredLabel(portOrFile, this);
    port->setAccessibleName(tr("Port or file"));
    layout->addWidget(port);
  }
  // Empty until setPage is first called.
  page_ = centredLabel(QString(), this);
  page_->setAccessibleName(tr("Page"));
  layout->addWidget(page_);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setAccessibleName(tr("Cancel"));
  cancel->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &PrintStatusDialog::reject);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  setMinimumWidth(fontMetrics().averageCharWidth() * 40);
}

void PrintStatusDialog::setReport(const QString& name) { report_->setText(name); }

// setPage(2) shows "Page 2" in the translated form.
void PrintStatusDialog::setPage(int pageNumber) { page_->setText(tr("Page %1").arg(pageNumber)); }

void PrintStatusDialog::reject() {
  // The job notices after the current page and ends itself; the window closes with it.
  cancelled_ = true;
}

}  // namespace kes::print
