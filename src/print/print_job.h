// The print job: the chosen reports one after the other, each starting on a new page with its
// page numbers starting at 1, on any device that can start and end pages.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "print/line_layouts.h"
#include "print/page_geometry.h"
#include "print/print_data.h"
#include "print/print_surface.h"

namespace kes::print {

inline constexpr const char* kDocumentName = "ZORV";
inline constexpr const char* kStartPageFailed = "Print StartPage Failed (%d-%d)";
inline constexpr const char* kEndPageFailed = "Print EndPage Failed";
inline constexpr const char* kJobNotStarted = "The print job could not be started.";

// One report's content: print data (records in columns) or report lines with their layout.
struct ReportContent {
  std::string name;  // what the status window shows while it prints
  std::optional<CPrintData> data;
  std::vector<std::string> lines;  // line 0 is the page title
  LineLayout layout = LineLayout::OneColumn;

  bool empty() const { return data ? data->records.empty() : lines.size() <= 1; }
};

// Fills a report's content when the report starts.
using ReportSource = std::function<ReportContent()>;

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual PrintableArea printableArea() = 0;
  virtual PrintSurface& surface() = 0;
  // Before the first page; false when the job cannot start.
  virtual bool beginDocument() = 0;
  // > 0 when the page started; otherwise the failure result (errno tells more).
  virtual int startPage() = 0;
  virtual bool endPage() = 0;
  virtual void endDocument() = 0;
  virtual void abortDocument() = 0;
  // The user cancelled the job (status window).
  virtual bool cancelled() { return false; }
  // For the status window: the report now printing, and its page number.
  virtual void reportStarted(const std::string& /*name*/) {}
  virtual void pageStarted(int /*pageNumber*/) {}
};

struct PrintJobOptions {
  Margins margins;
  int copyrightYear = 0;  // the year in the CPT notice
};

struct PrintJobResult {
  bool ok = true;  // false: the job failed or was cancelled (after its message)
  int pages = 0;   // pages printed in all
};

// Prints the reports in order. A report with no content is left out without a page; a report
// whose page placed nothing (no room on the page) has its rest dropped so printing cannot stall.
PrintJobResult runPrintJob(PrintDevice& device, const std::vector<ReportSource>& reports,
                           const PrintJobOptions& options);

}  // namespace kes::print
