// Page geometry and text in boxes, measured with a fixed-pitch surface (0.1 inch per character,
// lines 0.2083 inch high at 12 points).
#include <gtest/gtest.h>

#include "print/page_frame.h"
#include "print/page_geometry.h"
#include "print/print_data.h"
#include "print/print_page.h"
#include "print/testing/fixed_pitch_surface.h"

namespace kes::print {
namespace {

constexpr double kLine = 12 / 72.0 * 1.25;

TEST(PageGeometry, MarginsBordersAndLimits) {
  struct Case {
    PrintableArea area;
    Margins margins;
    double left, right, bodyTop, bodyBottom, footerTop;
  };
  const Case cases[] = {
      // Letter without an unprintable border: the footer starts 0.625 inch above the bottom.
      {{8.5, 11}, {}, 0.5, 8.0, 0.5 - kLine / 2 + kLine + 0.25, 11 - 0.625 - 0.25, 11 - 0.625},
      // A 0.25-inch border is part of each 0.5-inch margin.
      {{8.0, 10.5, 0.25, 0.25, 0.25, 0.25}, {}, 0.25, 7.75, 0.854166, 10.5 - 0.875, 10.5 - 0.625},
      // A margin smaller than the border counts as 0; a large top margin moves the body down.
      {{8.0, 10.5, 0.25, 0.25, 0.25, 0.25}, {100, 2000, 100, 100}, 0, 8.0, 1.75, 10.5 - 0.875, 9.875},
      // Margins wider than the page: the body keeps at least zero width and height.
      {{8.5, 11}, {9000, 11000, 500, 500}, 8.5, 8.5, 11, 11, 10.375},
  };
  for (const Case& c : cases) {
    const PageGeometry g = PageGeometry::compute(c.area, c.margins);
    EXPECT_NEAR(g.left, c.left, 1e-4);
    EXPECT_NEAR(g.right, c.right, 1e-4);
    EXPECT_NEAR(g.bodyTop, c.bodyTop, 1e-4);
    EXPECT_NEAR(g.bodyBottom, c.bodyBottom, 1e-4);
    EXPECT_NEAR(g.footerTop, c.footerTop, 1e-4);
    EXPECT_NEAR(g.titleTop, 0.5 - kLine / 2, 1e-9);
  }
}

struct BoxCase {
  const char* name;
  std::string text;
  double right;
  int attributes;
  std::vector<std::string> rows;  // texts drawn on each line, "|" between tab-separated runs
};

TEST(MPage, LinesOfATextInABox) {
  const BoxCase cases[] = {
      {"wraps at blanks", "alpha beta gamma", 1.05, kPrintItemPlain, {"alpha beta", "gamma"}},
      {"CR LF, LF and CR break", "one\r\ntwo\nthree\rfour", 3, kPrintItemPlain, {"one", "two", "three", "four"}},
      {"a final break adds no line", "one\r\n", 3, kPrintItemPlain, {"one"}},
      {"per cent sign", "50% off", 3, kPrintItemPlain, {"50 percent  off"}},
      {"tabs expand to stops", "a\tb\tc", 3, kPrintItemPlain, {"a|b|c"}},
      {"tabs unexpanded read as blanks", "a\tb", 3, 0, {"a b"}},
      {"an overlong word breaks", "abcdefghij", 0.45, kPrintItemPlain, {"abcd", "efgh", "ij"}},
      {"after its last slash or hyphen that fits", "ab/cd-efghij", 0.75, kPrintItemPlain, {"ab/cd-", "efghij"}},
      {"single line does not wrap", "alpha beta gamma", 0.5, PA_SINGLE_LINE, {"alpha beta gamma"}},
      {"an empty text is one empty line", "", 3, kPrintItemPlain, {}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FixedPitchSurface surface;
    MPage page(surface, 8.0, 10.0);
    const double bottom = page.printText(1.0, 0.0, c.right, c.attributes, -1, c.text);
    EXPECT_FALSE(page.cut());
    std::vector<std::string> rows;
    for (size_t i = 0; i < c.rows.size(); ++i) rows.push_back(surface.row(1.0 + i * kLine));
    EXPECT_EQ(rows, c.rows);
    EXPECT_NEAR(bottom, 1.0 + std::max<size_t>(c.rows.size(), 1) * kLine, 1e-9);
  }
}

TEST(MPage, TabStopsAlignmentAndOverflow) {
  testing::FixedPitchSurface surface;
  MPage page(surface, 8.0, 10.0);
  page.printText(0, 1.0, 5.0, kPrintItemPlain, -1, "ab\tc");
  ASSERT_EQ(surface.drawn.size(), 2u);
  EXPECT_NEAR(surface.drawn[1].x, 1.8, 1e-9);  // eight average characters from the box's left

  surface.drawn.clear();
  page.printText(0, 0, 1.0, kPrintPageTitle, 12, "ab");
  page.printText(1, 0, 1.0, PA_RIGHT, 12, "ab");
  page.printText(2, 0, 1.0, PA_RIGHT | PA_CENTER, 12, "ab");
  EXPECT_NEAR(surface.drawn[0].x, 0.4, 1e-9);
  EXPECT_TRUE(surface.drawn[0].style.bold);
  EXPECT_NEAR(surface.drawn[1].x, 0.8, 1e-9);
  EXPECT_NEAR(surface.drawn[2].x, 0.4, 1e-9);  // centring wins over right alignment

  // A line is printed while its top lies above the bottom limit; the rest is the overflow.
  surface.drawn.clear();
  page.setBottomLimit(0.4);
  const double bottom = page.printText(0, 0, 0.55, kPrintItemPlain, -1, "one two three four");
  EXPECT_TRUE(page.cut());
  EXPECT_TRUE(page.printedAny());
  EXPECT_EQ(page.overflow(), "three four");
  EXPECT_EQ(surface.all(), "one\ntwo");
  EXPECT_NEAR(bottom, 2 * kLine, 1e-9);

  page.printText(0.5, 0, 0.55, kPrintItemPlain, -1, "one two");
  EXPECT_TRUE(page.cut());
  EXPECT_FALSE(page.printedAny());
  EXPECT_EQ(page.overflow(), "one two");
}

TEST(PageFrame, TitleFooterAndNotice) {
  testing::FixedPitchSurface surface;
  const PageGeometry g = PageGeometry::compute({8.5, 11}, {});
  MPage page(surface, g.right, g.bodyBottom);
  printPageFrame(page, g, "Bookmarks", 3, 2024);
  EXPECT_EQ(surface.row(g.titleTop), "Bookmarks");
  EXPECT_EQ(surface.row(g.footerTop), "Page 3");
  EXPECT_EQ(surface.row(g.footerTop + kLine),
            "CPT Only \xA9" "2024 American Medical Association.  All Rights Reserved.");
  EXPECT_EQ(surface.drawn.back().style.pointSize, 9);
  EXPECT_FALSE(surface.drawn.back().style.bold);
  EXPECT_EQ(page.bottomLimit(), g.bodyBottom);
}

}  // namespace
}  // namespace kes::print
