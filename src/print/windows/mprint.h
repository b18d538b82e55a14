// The print view: the printer (or PDF file) the reports go to, its paper and the page-setup
// margins, kept for the following print jobs; and the print job on it.
#pragma once

#include <QPrinter>
#include <QString>
#include <memory>
#include <vector>

#include "print/page_geometry.h"
#include "print/print_job.h"

class QWidget;

namespace kes::print {

inline constexpr const char* kNoPrinterInstalled =
    "Either the printer is improperly installed\nOR\na printer is not installed at all.";

class MPrint {
 public:
  // Starts on the default printer; without one the reports go to a PDF file.
  MPrint();
  ~MPrint();
  MPrint(const MPrint&) = delete;
  MPrint& operator=(const MPrint&) = delete;

  // True when the system has a default printer.
  bool hasDefaultPrinter() const { return hasDefaultPrinter_; }
  QPrinter& printer() { return *printer_; }
  const Margins& margins() const { return margins_; }
  void setMargins(const Margins& margins) { margins_ = margins; }
  // Sends the following jobs to a PDF file instead of the printer.
  void setPdfFile(const QString& file);

  // The Page Setup dialog on the printer and margins; on OK they are kept. True on OK.
  bool pageSetup(QWidget* parent);
  // The standard Print dialog (printer, or print to a file); true when it was accepted.
  bool choosePrinter(QWidget* parent);

  // Prints the reports. With a parent, a status window with a Cancel button shows the report
  // and page being printed and the parent is disabled until the job ends.
  PrintJobResult print(const std::vector<ReportSource>& reports, QWidget* parent = nullptr);

  // The year the CPT notice names (default: the year before the current one).
  void setCopyrightYear(int year) { copyrightYear_ = year; }

 private:
  std::unique_ptr<QPrinter> printer_;
  Margins margins_;
  bool hasDefaultPrinter_ = false;
  int copyrightYear_;
};

}  // namespace kes::print
