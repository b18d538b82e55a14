/*
 * Drives printing through Qt. MPrint owns a QPrinter, keeps margins in thousandths of an inch,
 * runs the page-setup and printer dialogs, and in print passes the reports to runPrintJob through
 * a QtPrintDevice. The device opens a painter on the printer in beginDocument, measures the
 * printable area in inches from the page layout, and draws through an MPrinter surface. When a
 * parent window is given, a status dialog shows the report and page and can cancel the job, and
 * the parent stays disabled until the job ends.
 */
#include "print/windows/mprint.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPointer>
#include <cmath>

#include "print/page_frame.h"
#include "print/windows/mprinter.h"
#include "print/windows/print_status_dialog.h"
#include "ui/text_codec.h"

namespace kes::print {
namespace {

// A print job on a QPrinter: the painter starts with the document and the first page.
class QtPrintDevice final : public PrintDevice {
 public:
  QtPrintDevice(QPrinter& printer, PrintStatusDialog* status) : printer_(printer), status_(status) {}
  ~QtPrintDevice() override {
    if (painter_.isActive()) painter_.end();
    // Turns off the full-page mode that beginDocument switched on, so a later page setup works on
    // margins again.
    printer_.setFullPage(false);
  }

  PrintableArea printableArea() override { return area_; }
  PrintSurface& surface() override { return *surface_; }

  bool beginDocument() override {
    printer_.setDocName(kDocumentName);
    // Painting starts at the paper's corner; the printable area is what the printer reaches.
    printer_.setFullPage(true);
    QPageLayout layout = printer_.pageLayout();
    layout.setUnits(QPageLayout::Inch);
    const QRectF paper = layout.fullRect(QPageLayout::Inch);
    const QMarginsF border = layout.minimumMargins();
    area_.borderLeft = border.left();
    area_.borderTop = border.top();
    area_.borderRight = border.right();
    area_.borderBottom = border.bottom();
    area_.width = paper.width() - border.left() - border.right();
    area_.height = paper.height() - border.top() - border.bottom();
    if (!painter_.begin(&printer_)) return false;
    // In full-page mode the painter's origin is the paper's corner. Shifting by the minimum
    // margins, in inches times dots per inch, puts 0,0 at the corner of the printable area.
    painter_.translate(border.left() * printer_.logicalDpiX(), border.top() * printer_.logicalDpiY());
    // The surface is made only after the painter has begun on the printer.
    surface_ = std::make_unique<MPrinter>(painter_, printer_);
    return true;
  }
  int startPage() override {
    if (pages_++ == 0) return 1;  // the painter began the first page
    // Pages after the first need newPage, and 0 reports that it failed.
    return printer_.newPage() ? 1 : 0;
  }
  bool endPage() override { return painter_.isActive(); }
  void endDocument() override { painter_.end(); }
  void abortDocument() override {
    printer_.abort();
    painter_.end();
  }
  bool cancelled() override {
    // Processing pending events lets the status dialog's cancel button respond while the job runs.
    QApplication::processEvents();
    return status_ && status_->cancelled();
  }
  void reportStarted(const std::string& name) override {
    if (status_) status_->setReport(ui::fromData(name));
  }
  void pageStarted(int pageNumber) override {
    if (!status_) return;
    status_->setPage(pageNumber);
    QApplication::processEvents();
  }

 private:
  QPrinter& printer_;
  PrintStatusDialog* status_;
  QPainter painter_;
  PrintableArea area_;
  std::unique_ptr<MPrinter> surface_;
  int pages_ = 0;
};

// Margins are held in thousandths of an inch, so 1000 becomes 1.0 inch.
QMarginsF inches(const Margins& m) { return QMarginsF(m.left, m.top, m.right, m.bottom) / 1000.0; }

}  // namespace

MPrint::MPrint() : copyrightYear_(currentNoticeYear()) {
  // With no default printer, output goes to a PDF on Letter paper.
  hasDefaultPrinter_ = !QPrinterInfo::defaultPrinter().isNull();
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!hasDefaultPrinter_) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setPageSize(QPageSize(QPageSize::Letter));
  }
  printer_->setPageMargins(inches(margins_), QPageLayout::Inch);
}

MPrint::~MPrint() = default;

void MPrint::setPdfFile(const QString& file) {
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setOutputFileName(file);
}

bool MPrint::pageSetup(QWidget* parent) {
  // The dialog edits margins, which requires full-page mode to be off.
  printer_->setFullPage(false);
  printer_->setPageMargins(inches(margins_), QPageLayout::Inch);
  QPageSetupDialog dialog(printer_.get(), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QMarginsF chosen = printer_->pageLayout().margins(QPageLayout::Inch);
  // Rounds to the nearest thousandth, so 0.75 inch becomes 750.
  auto thousandths = [](double inch) { return static_cast<int>(std::lround(inch * 1000)); };
  margins_ = {thousandths(chosen.left()), thousandths(chosen.top()), thousandths(chosen.right()),
              thousandths(chosen.bottom())};
  return true;
}

bool MPrint::choosePrinter(QWidget* parent) {
  QPrintDialog dialog(printer_.get(), parent);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

PrintJobResult MPrint::print(const std::vector<ReportSource>& reports, QWidget* parent) {
  PrintJobOptions options;
  options.margins = margins_;
  options.copyrightYear = copyrightYear_;
  // The QPointer turns null if the parent is destroyed during the job, so the parent is enabled
  // again only if it still exists.
  QPointer<QWidget> owner = parent;
  std::unique_ptr<PrintStatusDialog> status;
  if (parent) {
    // A set output file name counts as file output even when the format is not PDF.
    const bool toFile = printer_->outputFormat() == QPrinter::PdfFormat || !printer_->outputFileName().isEmpty();
    const QString printerName = toFile ? QStringLiteral("PDF file") : printer_->printerName();
    const QString where = toFile ? QFileInfo(printer_->outputFileName()).fileName() : QString();
    status = std::make_unique<PrintStatusDialog>(parent, printerName, where);
    status->show();
    // The parent is disabled for the length of the job, and the status dialog is enabled
    // explicitly so its cancel button stays usable.
    parent->setEnabled(false);
    status->setEnabled(true);
  }
  QtPrintDevice device(*printer_, status.get());
  PrintJobResult result = runPrintJob(device, reports, options);
  if (owner) owner->setEnabled(true);
  return result;
}

}  // namespace kes::print
