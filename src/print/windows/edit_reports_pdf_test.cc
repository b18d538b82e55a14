// The reports of a code's edits and reference records written to PDF and read back: each
// report on pages of its own with its title, column headers and header rows on every page,
// long reports going on over pages without losing a line, footnotes, empty sections left out.
#include <gtest/gtest.h>

#include <regex>

#include "edits/cci.h"
#include "print/report_table.h"
#include "print/testing/report_world.h"
#include "print/windows/testing/pdf_text.h"
#include "recording_sink.h"
#include "temp_dir.h"

namespace kes::print {
namespace {

using edits::testing::code;
using edits::testing::described;
using testing::contains;

// Counts the non-overlapping matches on every page. The multi-page tests use it to check that each
// record prints exactly once.
int count(const std::vector<std::string>& pages, const std::regex& pattern) {
  int n = 0;
  for (const std::string& page : pages)
    n += static_cast<int>(std::distance(std::sregex_iterator(page.begin(), page.end(), pattern), std::sregex_iterator()));
  return n;
}

// The page that begins each report's title (the reports print one after the other).
size_t pageOf(const std::vector<std::string>& pages, const std::string& title) {
  // Returns pages.size() when no page holds the title, so any comparison with a real index fails.
  for (size_t i = 0; i < pages.size(); ++i)
    if (contains(pages[i], title)) return i;
  return pages.size();
}

// Each test gets a fresh temporary directory, and print writes the chosen reports to a PDF there
// and returns the text of each page.
class EditReportsPdfTest : public ::testing::Test {
 protected:
  // bits picks the reports as RB_ flags. A failed job is recorded as a test failure, but the pages
  // read are still returned.
  std::vector<std::string> print(int bits, const PrintContext& context) {
    PrintJobResult result;
    std::vector<std::string> pages = testing::printPdfPages(reportSources(bits, context), dir / "out.pdf", &result);
    EXPECT_TRUE(result.ok);
    return pages;
  }
  test::TempDir dir;
  test::RecordingSink sink;
};

TEST_F(EditReportsPdfTest, EveryReportOfACptCode) {
  testing::ReportWorld reports(dir / "prog");
  const int all = RB_NOTES | RB_ANNOTATIONS | RB_MODIFIERS | RB_CCI | RB_CROSSCODES | RB_CMS_REFERENCES |
                  RB_CPT_ASSISTANT | RB_AHA_REFERENCES | RB_DRG;
  const std::vector<std::string> pages = print(all, reports.contextFor("99201"));
  ASSERT_EQ(pages.size(), 7u);  // one page each; no Coding Clinic or DRGs for a CPT code
  const std::vector<std::string> titles = {
      "CPT Guidelines & Instructions - 99201", "CPT Lay Descriptions - 99201", "CPT Modifiers - 99201",
      "CCI - Version v1 sample - 99201",       "CPT Crosscodes - 99201",       "CPT CMS Pub-100 References - 99201",
      "CPT Assistant Reference - 99201"};
  for (size_t i = 0; i < titles.size(); ++i) {
    SCOPED_TRACE(titles[i]);
    // The page index must equal the title's index, so each report prints on one page and in this
    // order.
    EXPECT_EQ(pageOf(pages, titles[i]), i);  // in printing order
    EXPECT_TRUE(contains(pages[i], "Page 1"));
  }
  // A line of fields reads as a bold instruction, plain lines as its paragraph.
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("Section Notes\n\nVisit guideline +one\n\n +Second line\n\n"
                                                     "Instructions\n\n +\\(see 99211\\)")))
      << pages[0];
  // The stored "-25" prints as "25" in the Code column.
  EXPECT_TRUE(std::regex_search(pages[2], std::regex("Code +Description\n25 +Significant service")));
  EXPECT_TRUE(std::regex_search(pages[3], std::regex("Code +Reason +Modifier +Description")));
  EXPECT_TRUE(std::regex_search(pages[3], std::regex("99202 +Mutually Exclusive +Allowed +Office visit 2")));
  EXPECT_FALSE(contains(pages[3], "as a Column2"));  // no column-2 pairs
  // Only the groups filled in the world print, under the headers "ICD-9 Vol. 1" and "HCPCS Codes".
  EXPECT_TRUE(std::regex_search(pages[4], std::regex("ICD-9 Vol. 1\n\n250.00 +Diabetes\n401.9 +Hypertension\n\n"
                                                     "HCPCS Codes\n\nJ1100 +Injection")));
  // An empty crosscode group prints no header.
  EXPECT_FALSE(contains(pages[4], "Radiology Codes"));
  // The stored \x95 byte must read back as the bullet U+2022.
  EXPECT_TRUE(std::regex_search(pages[5], std::regex("100-04 Claims processing\n\nBody with a \u2022 bullet")));
  EXPECT_TRUE(std::regex_search(pages[6], std::regex("YEAR +ISSUE +PAGE\\(S\\)")));
  // For CPT Assistant, {'Q','3'} prints as Summer, and the span {0,2} prints only its first month.
  EXPECT_TRUE(std::regex_search(pages[6], std::regex("2018 +Summer +p. 12\n2017 +Jan +p. 4-5")));
}

TEST_F(EditReportsPdfTest, IcdCodeReportsAndPrimaryProcedures) {
  testing::ReportWorld reports(dir / "prog");
  std::vector<std::string> pages = print(RB_NOTES | RB_AHA_REFERENCES | RB_DRG, reports.contextFor("250.00"));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("ICD-9-CM Instructional Notes - 250.00\n\nDiabetes notes\n\n"
                                                     "Use additional code")))
      << pages[0];
  EXPECT_TRUE(std::regex_search(pages[1], std::regex("2004 +Jan-Mar\n2005 +Jun")));
  EXPECT_TRUE(std::regex_search(pages[2], std::regex("DRG# +DESCRIPTION +GMLOS +AMLOS +RW +MDC")));
  // MDC -2 prints as ALL and -1 as PRE. RW has four decimals (0.9694, 10.5000) and the lengths of
  // stay have one.
  EXPECT_TRUE(std::regex_search(pages[2], std::regex("638 +Diabetes w CC +4\\.2 +5\\.0 +0\\.9694 +ALL\n"
                                                     " +FOOTNOTE: A footnote\n1 +Pre +12\\.0 +14\\.0 +10\\.5000 +PRE")))
      << pages[2];
  EXPECT_EQ(count(pages, std::regex("FOOTNOTE")), 1);  // none for a DRG without one

  pages = print(RB_NOTES, reports.contextFor("11001"));
  ASSERT_EQ(pages.size(), 1u);
  // The long description goes on under itself; 11042 is not in the store.
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("Primary PX\n\n +11000 +debridement[a-z ]+\n +debridement")))
      << pages[0];
  // From the range 11040–11043, only the stored codes are listed, each on its own line.
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("11041 +Debridement 2\n +11043 +Debridement 4")));
}

// Reports long enough for several pages.
class LongReportsTest : public EditReportsPdfTest {
 protected:
  // These counts are large enough that each report needs more than one page.
  static constexpr int kCrosscodes = 120, kDrgs = 30, kPairs = 70;

  LongReportsTest() {
    auto visit = described("99203", "Office visit 3");
    visit.crosscodes.resize(1);
    std::vector<store::CodeRecords> codes;
    std::vector<edits::CciEdit> edits;
    for (int i = 0; i < kCrosscodes; ++i) {
      // Codes run from 100.0 to 219.0, so the last page must hold 219.0.
      const std::string text = std::to_string(100 + i) + ".0";
      codes.push_back(described(text, "Diagnosis " + text));
      visit.crosscodes[0].groups[0].push_back(code(text));
    }
    for (int i = 0; i < kPairs; ++i) {
      const std::string text = std::to_string(10100 + i);
      // The description wraps over two lines, so the CCI records are taller and some cannot fit at
      // the foot of a page.
      codes.push_back(described(text, "Procedure " + text + " with a description long enough for two lines of "
                                      "the description column of the report"));
      edits.push_back({code("99203"), code(text), 12, 1});
    }
    auto diabetes = described("250.00", "Diabetes");
    for (int i = 0; i < kDrgs; ++i)
      diabetes.drgs.push_back(edits::testing::drgNode(600 + i, "DRG title " + std::to_string(i), 1.5f, 3.2f, 4.1f,
                                                      i == 0 ? -2 : 10, "Footnote " + std::to_string(i)));
    // A crosscode whose description is longer than a page.
    auto longVisit = described("99204", "Office visit 4");
    longVisit.crosscodes.resize(1);
    longVisit.crosscodes[0].groups[0] = {code("300.0")};
    std::string longText;
    // Nine hundred words are longer than one page, which forces a line to be cut at the page end.
    for (int i = 0; i < 900; ++i) longText += "word" + std::to_string(i) + " ";
    codes.push_back(described("300.0", longText));
    codes.push_back(longVisit);
    codes.push_back(visit);
    codes.push_back(diabetes);
    world.writeStore(codes);
    world.writeCci(0, edits);
    // No data version is set in this world, so the CCI title reads "Version Unknown".
    cci.loadData(cci.dataSetId());
  }
  PrintContext contextFor(const char* text) {
    PrintContext context;
    context.code = code(text);
    context.listingHasLines = true;
    context.cci = &cci;
    return context;
  }

  // The base fixture's dir is built before this member, and members are built in declaration
  // order, so world is created before cci is constructed.
  edits::testing::EditsWorld world{dir.path()};
  CCI cci;
};

TEST_F(LongReportsTest, CrosscodesGoOnOverPagesUnderTheirTitle) {
  const std::vector<std::string> pages = print(RB_CROSSCODES, contextFor("99203"));
  ASSERT_GE(pages.size(), 3u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(contains(pages[i], "CPT Crosscodes - 99203"));
    EXPECT_TRUE(contains(pages[i], "Page " + std::to_string(i + 1)));
  }
  EXPECT_EQ(count(pages, std::regex("ICD-9 Vol\\. 1")), 1);
  // Every code once, in order: the next page goes on where the last one stopped.
  EXPECT_EQ(count(pages, std::regex("\n(\\d{3}\\.0) +Diagnosis \\1(?=\n)")), kCrosscodes);
  EXPECT_TRUE(contains(pages.back(), "219.0"));
}

TEST_F(LongReportsTest, ALineCutAtThePageEndGoesOnMarkedContinued) {
  const std::vector<std::string> pages = print(RB_CROSSCODES, contextFor("99204"));
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("\n300\\.0 +word0 word1 ")));
  // The line cut at the page end repeats its code with "(cont)" on the next page, followed by
  // later words.
  EXPECT_TRUE(std::regex_search(pages[1], std::regex("\n300\\.0 \\(cont\\) +word\\d+ "))) << pages[1];
  EXPECT_TRUE(contains(pages.back(), "word899"));
}

TEST_F(LongReportsTest, DrgHeaderRowOnEveryPageAndEveryFootnote) {
  const std::vector<std::string> pages = print(RB_DRG, contextFor("250.00"));
  ASSERT_GE(pages.size(), 2u);
  for (const std::string& page : pages) {
    EXPECT_TRUE(contains(page, "DRG Cross Codes - 250.00"));
    EXPECT_TRUE(std::regex_search(page, std::regex("DRG# +DESCRIPTION +GMLOS +AMLOS +RW +MDC"))) << page;
  }
  // DRG 600 has MDC -2, so its row ends with ALL.
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("600 +DRG title 0 +3\\.2 +4\\.1 +1\\.5000 +ALL\n")));
  EXPECT_EQ(count(pages, std::regex("\n6\\d\\d +DRG title \\d+ ")), kDrgs);
  // Every footnote line must be whole on some page, so none is lost or split at a page break.
  EXPECT_EQ(count(pages, std::regex("FOOTNOTE: Footnote \\d+(?=\n)")), kDrgs);
}

TEST_F(LongReportsTest, CciColumnHeadersOnEveryPage) {
  const std::vector<std::string> pages = print(RB_CCI, contextFor("99203"));
  ASSERT_GE(pages.size(), 2u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::regex_search(pages[i], std::regex("Code +Reason +Modifier +Description")));
    // No version was written for this data set, so the title reads "Version Unknown".
    EXPECT_TRUE(contains(pages[i], "CCI - Version Unknown - 99203"));
  }
  // Records that do not fit move whole to the next page.
  EXPECT_EQ(count(pages, std::regex("\n101\\d\\d +Mutually Exclusive +Allowed +Procedure 101\\d\\d with")), kPairs);
}

}  // namespace
}  // namespace kes::print
