// The five line layouts on short pages of seven 12-point body lines.
#include <gtest/gtest.h>

#include "print/line_layouts.h"
#include "print/print_page.h"
#include "print/testing/fixed_pitch_surface.h"

namespace kes::print {
namespace {

// Height of one 12-point line at 1.25 times its size, in inches: 12 / 72 * 1.25 ≈ 0.2083.
constexpr double kLine = 12 / 72.0 * 1.25;
// The 8-point header rows of the reference and DRG layouts: 8 / 72 * 1.25 ≈ 0.1389.
constexpr double kSmallLine = 8 / 72.0 * 1.25;

struct Printed {
  // Margins of 0.5 inch on an 8.5 by 3 inch area give bodyTop ≈ 0.854 and bodyBottom = min(2.5,
  // 2.375 - 0.25) = 2.125, so body lines start at 0.854 through 2.104: seven of them.
  PageGeometry g = PageGeometry::compute({8.5, 3.0}, {});
  std::vector<testing::FixedPitchSurface> pages;
  std::string title;

  // Body line n of page p (12-point lines from the body top, after `offset`).
  std::string line(size_t p, int n, double offset = 0) const { return pages.at(p).row(g.bodyTop + offset + n * kLine); }
};

Printed printAll(std::vector<std::string> lines, LineLayout layout) {
  Printed out;
  LineReport report(std::move(lines), layout);
  for (int number = 1; number < 20; ++number) {
    out.pages.emplace_back();
    MPage page(out.pages.back(), out.g.right, out.g.bodyBottom);
    const bool placed = report.printPage(page, out.g, number, 2024);
    out.title = report.title();
    if (!placed || report.finished()) break;
  }
  return out;
}

// Builds count words of twenty repeated letters, each word using the letter after the previous
// one: words('a', 3) is twenty a's, twenty b's and twenty c's, joined by spaces.
std::string words(char first, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string(20, char(first + i));
  return text;
}

TEST(LineLayouts, TwoColumnHeadingsAndCutLines) {
  Printed p = printAll({"CPT Crosscodes - 99213", "0|ICD-9 Vol. 1", "250.00|Diabetes", "250.01|Type I",
                        "0|ICD-9 Vol. 3", "88.01|Scan", "99.99|" + words('a', 6), "no bar line"},
                       LineLayout::TwoColumn);
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(p.title, "CPT Crosscodes - 99213");
  EXPECT_EQ(p.pages[0].row(p.g.titleTop), "CPT Crosscodes - 99213");
  EXPECT_EQ(p.line(0, 0), "ICD-9 Vol. 1");
  // drawn[3] is the first body text, after the frame's title, footer and notice.
  EXPECT_TRUE(p.pages[0].drawn[3].style.bold);
  EXPECT_EQ(p.line(0, 1), "");  // the blank line after a heading
  EXPECT_EQ(p.line(0, 2), "250.00|Diabetes");
  EXPECT_EQ(p.line(0, 4), "");  // a blank line before a later heading
  EXPECT_EQ(p.line(0, 5), "ICD-9 Vol. 3");
  // The blank line after that heading ends the page.
  EXPECT_EQ(p.line(1, 0), "88.01|Scan");
  // The long line wraps within the page, three words per row; it is not cut.
  EXPECT_EQ(p.line(1, 1), "99.99|" + words('a', 3));
  EXPECT_EQ(p.line(1, 2), words('d', 3));
  EXPECT_EQ(p.line(1, 3), "no bar line");
  EXPECT_EQ(p.pages[1].row(p.g.titleTop), "CPT Crosscodes - 99213");  // line reports add no "(cont.)"
  EXPECT_EQ(p.pages[1].row(p.g.footerTop), "Page 2");
}

// Six short lines fill rows 0 to 5, so the long line starts on row 6, prints three words, and its
// rest goes to the next page under a rewritten first field.
TEST(LineLayouts, CutLinesAreRewrittenForTheNextPage) {
  std::vector<std::string> lines = {"Title"};
  for (int i = 0; i < 6; ++i) lines.push_back("C" + std::to_string(i) + "|d");
  lines.push_back("99.99|" + words('a', 6));
  Printed two = printAll(lines, LineLayout::TwoColumn);
  ASSERT_EQ(two.pages.size(), 2u);
  EXPECT_EQ(two.line(0, 6), "99.99|" + words('a', 3));
  EXPECT_EQ(two.line(1, 0), "99.99 (cont)|" + words('d', 3));

  // Without a first field, the continuation starts with "(cont)" and three spaces.
  lines.back() = words('a', 6);  // no first field
  two = printAll(lines, LineLayout::TwoColumn);
  EXPECT_EQ(two.line(1, 0), "(cont)   " + words('d', 3));

  // The one-column layout prints the rest alone, with no marker.
  Printed one = printAll(lines, LineLayout::OneColumn);
  EXPECT_EQ(one.line(0, 6), words('a', 3));
  EXPECT_EQ(one.line(1, 0), words('d', 3));
}

// Page 0 holds the heading, the blank line that starts the paragraph, two indented plain lines, a
// blank line, and the 99201 line with the blank after it, which ends the page.
TEST(LineLayouts, NotesHeadingsColumnLinesAndParagraphs) {
  Printed p = printAll({"CPT Section Notes - 99213", "0|Section Notes", "|first plain line", "second plain line",
                        "99201|New patient visit", "01234|A code starting with 0 reads as a heading"},
                       LineLayout::Notes);
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(p.line(0, 0), "Section Notes");
  EXPECT_EQ(p.line(0, 1), "");  // a paragraph starts with a blank line
  EXPECT_EQ(p.line(0, 2), "     first plain line");
  EXPECT_EQ(p.line(0, 3), "     second plain line");
  EXPECT_EQ(p.line(0, 5), "99201|New patient visit");  // code, tab, text in bold
  for (const auto& d : p.pages[0].drawn)
    if (d.text == "99201" || d.text == "Section Notes") {
      EXPECT_TRUE(d.style.bold);
    }
  // The first field starts with '0', so notes() prints it as a heading and drops the code.
  EXPECT_EQ(p.line(1, 0), "A code starting with 0 reads as a heading");
}

TEST(LineLayouts, ReferencesRepeatTheirHeaderRowOnEveryPage) {
  std::vector<std::string> lines = {"CPT Assistant Reference - 99213"};
  for (int i = 0; i < 8; ++i) lines.push_back(std::to_string(2000 + i) + "|Winter|p. " + std::to_string(i));
  Printed p = printAll(lines, LineLayout::Reference);
  ASSERT_EQ(p.pages.size(), 2u);
  // Rows then start at 0.854 + 0.347 ≈ 1.201 and five fit above 2.125, so years 2000 to 2004 fill
  // page 0 and 2005 opens page 1.
  const double first = kSmallLine + kLine;  // header row, then a blank line
  for (size_t page = 0; page < 2; ++page) {
    EXPECT_EQ(p.pages[page].row(p.g.bodyTop), "YEAR|ISSUE|PAGE(S)");
    // drawn[3] is the YEAR header, printed at eight points.
    EXPECT_EQ(p.pages[page].drawn[3].style.pointSize, 8);
  }
  EXPECT_EQ(p.line(0, 0, first), "2000|Winter|p. 0");
  EXPECT_EQ(p.line(1, 0, first), "2005|Winter|p. 5");
  for (const auto& d : p.pages[0].drawn) {
    if (d.text == "Winter") {
      EXPECT_NEAR(d.x, p.g.centre() - 0.5, 1e-9);
    }
    if (d.text == "p. 0") {
      EXPECT_NEAR(d.x, p.g.right - 0.75, 1e-9);
    }
  }
}

TEST(LineLayouts, DrgTitleCutContinuesUnderTheHeaderRow) {
  const std::string header = "DRG#|DESCRIPTION|GMLOS|AMLOS|RW|MDC";
  Printed p = printAll({"DRG Cross Codes - 250.00", "0|", "637|Diabetes w MCC|  4.1|  5.3|  1.3687|10|",
                        "638|Diabetes w CC|  3.1|  3.9|  0.8200|ALL|Note text", "639|Diabetes|  2.1|  2.6|  0.5000|10|",
                        "640|" + words('a', 6) + "|  1.0|  1.0|  1.0000|PRE|"},
                       LineLayout::Drg);
  ASSERT_EQ(p.pages.size(), 2u);
  // Data rows start at about 1.410 and four fit: 637, 638, its footnote, then 639, which leaves y
  // past the body, so its place on the next page goes to the heading line.
  const double firstDrg = kLine + kSmallLine + kLine;  // empty heading, header row, blank line
  // On both pages the header row sits one line below the body top, under the empty heading.
  for (size_t page = 0; page < 2; ++page) EXPECT_EQ(p.pages[page].row(p.g.bodyTop + kLine), header);
  EXPECT_EQ(p.line(0, 0, firstDrg), "637|Diabetes w MCC|  4.1|  5.3|  1.3687|10");
  EXPECT_EQ(p.line(0, 2, firstDrg), "FOOTNOTE: Note text");
  EXPECT_EQ(p.line(0, 3, firstDrg), "639|Diabetes|  2.1|  2.6|  0.5000|10");
  // 639 ends below the body: the next page opens with the header row, then 640.
  EXPECT_EQ(p.line(1, 0, firstDrg), "640|" + words('a', 2) + "|  1.0|  1.0|  1.0000|PRE");
  // The title column ends at right - 2.15, which leaves room for two words per row.
  EXPECT_EQ(p.line(1, 1, firstDrg), words('c', 2));
}

TEST(LineLayouts, DrgTitleCutMidwayIsMarkedContinued) {
  Printed p = printAll({"DRG Cross Codes - 250.00", "0|", "637|a|1|1|1|1|", "638|b|1|1|1|1|", "639|c|1|1|1|1|",
                        "640|" + words('a', 6) + "|  1.0|  1.0|  1.0000|PRE|"},
                       LineLayout::Drg);
  ASSERT_EQ(p.pages.size(), 2u);
  const double firstDrg = kLine + kSmallLine + kLine;
  // 640 prints its first two title words on the last row, and the next row is past the body, so
  // the title is cut mid-way.
  EXPECT_EQ(p.line(0, 3, firstDrg), "640|" + words('a', 2) + "|  1.0|  1.0|  1.0000|PRE");
  EXPECT_EQ(p.pages[1].row(p.g.bodyTop + kLine), "DRG#|DESCRIPTION|GMLOS|AMLOS|RW|MDC");
  // The cut line is rewritten with "(cont)" before the rest of its title, and the heading takes
  // the previous line's slot, so page 1 opens with the header row.
  EXPECT_EQ(p.line(1, 0, firstDrg), "640|(cont) " + words('c', 2) + "|  1.0|  1.0|  1.0000|PRE");
  EXPECT_EQ(p.line(1, 1, firstDrg), words('e', 2));
}

}  // namespace
}  // namespace kes::print
