/*
 * Runs a print job. Report sources are called in order, and empty content is skipped. Each
 * remaining report is printed page by page through a variant holding either the record flow or the
 * line report. Any failure shows an error, aborts a document that was begun, and returns a result
 * marked not ok.
 */
#include "print/print_job.h"

#include <cerrno>
#include <cstdio>
#include <variant>

#include "print/print_page.h"
#include "print/record_flow.h"
#include "settings/message_sink.h"

namespace kes::print {
namespace {

// The pages of one report, whichever its form.
class ReportPages {
 public:
  explicit ReportPages(ReportContent content) : pages_(make(std::move(content))) {}
  bool finished() const {
    return std::visit([](const auto& p) { return p.finished(); }, pages_);
  }
  bool printPage(MPage& page, const PageGeometry& g, int number, int year) {
    return std::visit([&](auto& p) { return p.printPage(page, g, number, year); }, pages_);
  }

 private:
  using Pages = std::variant<RecordFlow, LineReport>;
  // Print data wins: the lines are used only when the content holds no data.
  static Pages make(ReportContent content) {
    if (content.data) return RecordFlow(std::move(*content.data));
    return LineReport(std::move(content.lines), content.layout);
  }
  Pages pages_;
};

}  // namespace

PrintJobResult runPrintJob(PrintDevice& device, const std::vector<ReportSource>& reports,
                           const PrintJobOptions& options) {
  PrintJobResult result;
  bool begun = false;
  PageGeometry geometry;
  auto fail = [&](const std::string& message) {
    showMessage(message, "", Icon::Error);
    if (begun) device.abortDocument();
    result.ok = false;
    return result;
  };

  for (const ReportSource& source : reports) {
    ReportContent content = source();
    if (content.empty()) continue;
    if (!begun) {
      // The document is begun only here, so a job whose reports are all empty never touches the
      // device and ends with zero pages; the geometry is computed once, from the first device
      // area.
      if (!device.beginDocument()) return fail(kJobNotStarted);
      begun = true;
      geometry = PageGeometry::compute(device.printableArea(), options.margins);
    }
    device.reportStarted(content.name);
    ReportPages report(std::move(content));
    for (int number = 1; !report.finished(); ++number) {
      const int started = device.startPage();
      if (started <= 0) {
        char text[80];
        // The message carries the startPage result and errno; snprintf truncates it to the 80-byte
        // buffer.
        std::snprintf(text, sizeof text, kStartPageFailed, started, errno);
        return fail(text);
      }
      device.pageStarted(number);
      ++result.pages;
      MPage page(device.surface(), geometry.right, geometry.bodyBottom);
      const bool placed = report.printPage(page, geometry, number, options.copyrightYear);
      // Cancellation is checked only after a page has ended, so the cancelled page is already
      // counted in result.pages.
      if (!device.endPage() || device.cancelled()) return fail(kEndPageFailed);
      if (!placed) break;
    }
  }
  if (begun) device.endDocument();
  return result;
}

}  // namespace kes::print
