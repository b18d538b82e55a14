// Print-data reports flowing over pages: whole records, continued records, column headers.
#include <gtest/gtest.h>

#include <algorithm>

#include "print/print_page.h"
#include "print/record_flow.h"
#include "print/testing/fixed_pitch_surface.h"

namespace kes::print {
namespace {

// The fixed-pitch line height at 12 points: 12/72 inch times 1.25, about 0.2083.
constexpr double kLine = 12 / 72.0 * 1.25;

// A short page: seven body lines (tops 0.854 to 2.104 inch, body bottom 2.125).
PageGeometry shortPage() { return PageGeometry::compute({8.5, 3.0}, {}); }

// For each page: its surface and the title the flow reported before printing it.
struct Pages {
  std::vector<testing::FixedPitchSurface> surfaces;
  std::vector<std::string> titles;
};

Pages printAll(RecordFlow& flow, const PageGeometry& g) {
  Pages pages;
  // Stops after 19 pages or at a page that placed nothing, so a stalled flow cannot loop.
  for (int number = 1; !flow.finished() && number < 20; ++number) {
    // Read before printPage, because ending a page inside a record changes the title for the next
    // page.
    pages.titles.push_back(flow.title());
    pages.surfaces.emplace_back();
    MPage page(pages.surfaces.back(), g.right, g.bodyBottom);
    if (!flow.printPage(page, g, number, 2024)) break;
  }
  return pages;
}

// Neither column has a width, so Code stops at 1.0 inch wherever Description has text.
CPrintData twoColumns(int oneLineRecords) {
  CPrintData data;
  data.title = "Report";
  data.addColumn("Code", 0.0);
  data.addColumn("Description", 1.0);
  for (int i = 0; i < oneLineRecords; ++i) data.addRecord({"C" + std::to_string(i), "line " + std::to_string(i)});
  return data;
}

TEST(RecordFlow, ARecordThatIsCutContinuesOnTheNextPage) {
  const PageGeometry g = shortPage();
  // Six one-line records fill six of the seven body lines, leaving one for the long record.
  CPrintData data = twoColumns(6);
  // 7.0 inches of description: three lines of words 2.3 inches wide.
  data.addRecord({"99999", "aaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbb cccccccccccccccccccccc"});
  // With a 2.5-inch box the description holds one word per line, so only its first word fits on
  // page 1.
  data.columns[1].width = 2.5;
  data.addRecord({"LAST", "after"});
  RecordFlow flow(std::move(data));
  Pages pages = printAll(flow, g);
  ASSERT_EQ(pages.surfaces.size(), 2u);
  const double lastLine = g.bodyTop + 6 * kLine;
  EXPECT_EQ(pages.surfaces[0].row(lastLine), "99999|aaaaaaaaaaaaaaaaaaaaaa");
  // The next page starts with the same record: code emptied, the description continued.
  EXPECT_EQ(pages.surfaces[1].row(g.bodyTop), "(cont.)");
  // The code was printed whole and cleared. "(cont.)" plus the next word is wider than the box, so
  // the marker wraps onto its own line.
  EXPECT_EQ(pages.surfaces[1].row(g.bodyTop + kLine), "bbbbbbbbbbbbbbbbbbbbbb");
  EXPECT_EQ(pages.surfaces[1].row(g.bodyTop + 3 * kLine), "LAST|after");
  EXPECT_EQ(pages.titles[0], "Report");
  // The title gained " (cont.)" because page 1 ended inside a record.
  EXPECT_EQ(pages.titles[1], "Report (cont.)");
  EXPECT_EQ(pages.surfaces[1].row(g.titleTop), "Report (cont.)");
}

TEST(RecordFlow, ARecordWithNoRoomLeftMovesWhole) {
  const PageGeometry g = shortPage();
  // Seven records fit page 1; the eighth fits nowhere there, so it moves whole to page 2.
  RecordFlow flow(twoColumns(9));
  Pages pages = printAll(flow, g);
  ASSERT_EQ(pages.surfaces.size(), 2u);
  EXPECT_EQ(pages.surfaces[0].row(g.bodyTop + 6 * kLine), "C6|line 6");
  EXPECT_EQ(pages.surfaces[1].row(g.bodyTop), "C7|line 7");
  EXPECT_EQ(pages.titles[1], "Report");  // no page ended inside a record
  EXPECT_EQ(pages.surfaces[1].row(g.footerTop), "Page 2");
}

TEST(RecordFlow, ColumnHeadersOnEveryPageAndColumnBoxes) {
  const PageGeometry g = shortPage();
  CPrintData data = twoColumns(0);
  data.printColumnHeaders = true;
  // Bookmark's width 0 counts as none, so like the others it reaches the next column with text or
  // the body's right edge.
  data.columns = {{"Code", 0.0, -1}, {"Category", 0.75, -1}, {"Bookmark", 2.0, 0}};
  // Only the first column has text here, so its box spans the body; the leading newline leaves a
  // blank line below the headers.
  data.addRecord({"\nPersonal Bookmarks"}, kPrintItemHeading);
  // A category longer than its column wraps before the next column instead of running into it.
  data.addRecord({"E11.9", "Diabetes mellitus type", "Follow up"});
  // Eight more records spread the report over three pages, each starting with the headers.
  for (int i = 0; i < 8; ++i) data.addRecord({"A" + std::to_string(i), "cat", "mark"});
  RecordFlow flow(std::move(data));
  Pages pages = printAll(flow, g);
  ASSERT_EQ(pages.surfaces.size(), 3u);
  for (const auto& page : pages.surfaces) EXPECT_EQ(page.row(g.bodyTop), "Code|Category|Bookmark");
  const auto& first = pages.surfaces[0];
  EXPECT_EQ(first.row(g.bodyTop + 2 * kLine), "Personal Bookmarks");  // one item spans the body
  EXPECT_EQ(first.row(g.bodyTop + 3 * kLine), "E11.9|Diabetes|Follow up");
  // Category stops at 2.0, a 1.25-inch box, so its words wrap one per line.
  EXPECT_EQ(first.row(g.bodyTop + 4 * kLine), "mellitus");
  EXPECT_EQ(first.row(g.bodyTop + 5 * kLine), "type");
  // A column at 0.75 starts 0.75 inch right of the body's left edge.
  for (const auto& d : first.drawn)
    if (d.text == "Diabetes") {
      EXPECT_NEAR(d.x, g.left + 0.75, 1e-9);
    }
}

TEST(RecordFlow, IndentAndItemFontsAndAttributes) {
  const PageGeometry g = shortPage();
  CPrintData data = twoColumns(0);
  CPrintRecord record;
  record.items.emplace_back("250", kPrintItemHeading);
  record.items.emplace_back("Diabetes 100%");
  record.items.back().indent = 2;
  record.items.back().fontName = "Arial";
  record.items.back().fontSize = 9;
  data.records.push_back(record);
  RecordFlow flow(std::move(data));
  Pages pages = printAll(flow, g);
  const auto& drawn = pages.surfaces[0].drawn;
  auto it = std::find_if(drawn.begin(), drawn.end(), [](const auto& d) { return d.text.find("Diabetes") == 0; });
  ASSERT_NE(it, drawn.end());
  EXPECT_EQ(it->text, "Diabetes 100 percent ");
  // Indent 2 adds 0.5 inch to the Description column's 1.0.
  EXPECT_NEAR(it->x, g.left + 1.0 + 0.5, 1e-9);
  EXPECT_EQ(it->style.fontName, "Arial");
  EXPECT_EQ(it->style.pointSize, 9);
  // The code item, drawn first, is bold from the heading attributes and uses the report font.
  EXPECT_TRUE(std::prev(it)->style.bold);
  EXPECT_EQ(std::prev(it)->style.fontName, "Times New Roman");
}

}  // namespace
}  // namespace kes::print
