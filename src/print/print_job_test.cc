// The print job over a recording device: report order, pages, failures.
#include <gtest/gtest.h>

#include "print/print_job.h"
#include "print/testing/fixed_pitch_surface.h"
#include "recording_sink.h"

namespace kes::print {
namespace {

// A recording device: each started page gets a fresh fixed-pitch surface, so surface() always
// draws on the latest page, and report names are kept as they start.
class FakeDevice final : public PrintDevice {
 public:
  PrintableArea area{8.5, 3.0};  // seven body lines a page
  std::vector<testing::FixedPitchSurface> pages;
  std::vector<std::string> reports;
  // 0 disables it; with 2, the second startPage call returns 0 and no surface is added.
  int failStartOfPage = 0;  // the page (counted over the job) that cannot start
  // 0 disables it; otherwise cancelled() turns true once that many pages exist, which the job
  // checks after each page ends.
  int cancelAfterPages = 0;
  bool begun = false, ended = false, aborted = false;

  PrintableArea printableArea() override { return area; }
  PrintSurface& surface() override { return pages.back(); }
  bool beginDocument() override { return begun = true; }
  int startPage() override {
    // pages.size() + 1 is the number of the page being started, counted over all reports.
    if (failStartOfPage == static_cast<int>(pages.size()) + 1) return 0;
    pages.emplace_back();
    return 1;
  }
  bool endPage() override { return true; }
  void endDocument() override { ended = true; }
  void abortDocument() override { aborted = true; }
  bool cancelled() override { return cancelAfterPages && static_cast<int>(pages.size()) >= cancelAfterPages; }
  void reportStarted(const std::string& name) override { reports.push_back(name); }

  // Reads each page's text at the footer position, where the page number is drawn.
  std::vector<std::string> footers(const PageGeometry& g) const {
    std::vector<std::string> out;
    for (const auto& page : pages) out.push_back(page.row(g.footerTop));
    return out;
  }
};

ReportSource records(const std::string& title, int count) {
  return [=] {
    ReportContent content;
    CPrintData data;
    data.title = title;
    data.addColumn("Code", 0);
    for (int i = 0; i < count; ++i) data.addRecord({title + std::to_string(i)});
    content.name = title;
    content.data = std::move(data);
    return content;
  };
}

ReportSource lines(std::vector<std::string> text) {
  return [=] {
    ReportContent content;
    content.name = "Lines";
    content.lines = text;
    return content;
  };
}

TEST(PrintJob, ReportsInOrderEachFromPageOneEmptyOnesLeftOut) {
  kes::test::RecordingSink sink;
  FakeDevice device;
  PrintJobOptions options;
  options.copyrightYear = 2024;
  // Nine records over seven body lines take two pages. The empty report and the title-only lines
  // add none. The last lines report takes one page, numbered 1 again.
  const PrintJobResult result =
      runPrintJob(device, {records("A", 9), records("Empty", 0), lines({"Title only"}), lines({"L", "one", "two"})},
                  options);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.pages, 3);
  const PageGeometry g = PageGeometry::compute(device.area, {});
  EXPECT_EQ(device.footers(g), (std::vector<std::string>{"Page 1", "Page 2", "Page 1"}));
  // Skipped reports are never announced to the device.
  EXPECT_EQ(device.reports, (std::vector<std::string>{"A", "Lines"}));
  EXPECT_EQ(device.pages[2].row(g.titleTop), "L");
  EXPECT_TRUE(device.ended);
  EXPECT_TRUE(sink.shown.empty());

  FakeDevice nothing;
  EXPECT_EQ(runPrintJob(nothing, {records("Empty", 0)}, options).pages, 0);
  EXPECT_FALSE(nothing.begun);
}

TEST(PrintJob, AReportWithNoRoomOnThePageIsDroppedNotRepeated) {
  FakeDevice device;
  PrintJobOptions options;
  // With no room, each report gets one page that places nothing and is then dropped, giving two
  // pages instead of an endless loop.
  options.margins.top = 3000;  // the body starts at the bottom of the page
  const PrintJobResult result = runPrintJob(device, {records("A", 3), lines({"L", "one"})}, options);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.pages, 2);
}

TEST(PrintJob, FailedPagesAndCancelAbortTheJob) {
  struct Case {
    int failStart, cancelAfter;
    std::string message;
    int pages;
  };
  // The first case cannot start page 2 after one page has printed. The second cancels once one
  // page exists, failing when that page ends. Only the start of each message is compared, since
  // errno varies.
  for (const Case& c : {Case{2, 0, "Print StartPage Failed (0-", 1}, Case{0, 1, "Print EndPage Failed", 1}}) {
    kes::test::RecordingSink sink;
    FakeDevice device;
    device.failStartOfPage = c.failStart;
    device.cancelAfterPages = c.cancelAfter;
    const PrintJobResult result = runPrintJob(device, {records("A", 20)}, {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.pages, c.pages);
    EXPECT_TRUE(device.aborted);
    EXPECT_FALSE(device.ended);
    ASSERT_EQ(sink.shown.size(), 1u);
    // rfind from position 0 is true only when the shown text starts with the expected message.
    EXPECT_EQ(sink.shown[0].text.rfind(c.message, 0), 0u) << sink.shown[0].text;
  }
}

}  // namespace
}  // namespace kes::print
