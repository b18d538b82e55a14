// Reports written to PDF files and read back with pdftotext: fonts, titles and footers on
// every page, headers, continued records, tabs and line breaks, and each report of the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <regex>

#include "compiled_program.h"
#include "print/code_detail_report.h"
#include "print/report_table.h"
#include "print/search_reports.h"
#include "print/windows/mprint.h"
#include "print/windows/mprinter.h"
#include "print/windows/print_command.h"
#include "print/windows/print_status_dialog.h"
#include "print/windows/testing/pdf_text.h"
#include "recording_sink.h"
#include "search/result_tree.h"
#include "search/word_normalize.h"
#include "search/word_search.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "temp_dir.h"
#include "userdata/bookmark_store.h"
#include "userdata/sticky_note_pair.h"

namespace kes::print {
namespace {

using testing::contains;
using testing::pdfPages;

// Wraps content that is already built as a ReportSource; each call returns a copy of it.
ReportSource fixed(ReportContent content) {
  return [content] { return content; };
}
// The report name is taken from the data's title.
ReportSource fixed(CPrintData data) {
  ReportContent content;
  content.name = data.title;
  content.data = std::move(data);
  return fixed(std::move(content));
}

class PrintPdfTest : public ::testing::Test {
 protected:
  // Writes the PDF in the test's temporary folder, returns the text of each page and keeps the job
  // result in `last`; every job here must succeed.
  std::vector<std::string> print(const std::vector<ReportSource>& reports) {
    std::vector<std::string> pages = testing::printPdfPages(reports, dir / "out.pdf", &last);
    EXPECT_TRUE(last.ok);
    return pages;
  }
  test::TempDir dir;
  test::RecordingSink sink;
  PrintJobResult last;
};

TEST_F(PrintPdfTest, ReportFontResolvesThroughFontconfig) {
  QImage image(100, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  MPrinter printer(painter, image);
  TextStyle style{"Times New Roman", 12};
  // The style's family has no installed font of that name, so fontconfig's substitute is expected;
  // the width check shows the font is proportional.
  EXPECT_EQ(QFontInfo(printer.fontFor(style)).family(), "Liberation Serif");
  EXPECT_GT(printer.textWidth(style, "MMMM"), printer.textWidth(style, "iiii"));
}

TEST_F(PrintPdfTest, PagesCarryTitlesHeadersFootersAndContinuedRecords) {
  CPrintData data;
  data.title = "Synthetic Report";
  data.printColumnHeaders = true;
  data.addColumn("Code", 0.0);
  data.addColumn("Description", 1.0);
  // A tab in one field and a CR-LF line break in another, to check how each is printed.
  data.addRecord({"T1", "left\tright"});
  data.addRecord({"T2", "first line\r\nsecond line"});
  for (int i = 0; i < 10; ++i) data.addRecord({"R" + std::to_string(i), "short"});
  // 700 words, far more than fit in the rest of the first page after the short records.
  std::string longText;  // some 60 lines: more than the rest of the first page
  for (int i = 0; i < 700; ++i) longText += "word" + std::to_string(i) + " ";
  data.addRecord({"LONG", longText});
  data.addRecord({"LAST", "short"});
  const std::vector<std::string> pages = print({fixed(data)});
  ASSERT_GE(pages.size(), 2u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(contains(pages[i], "Synthetic Report"));
    EXPECT_TRUE(std::regex_search(pages[i], std::regex("Code +Description")));
    EXPECT_TRUE(contains(pages[i], "Page " + std::to_string(i + 1)));
    EXPECT_TRUE(std::regex_search(pages[i], std::regex("CPT Only \u00A92024 American Medical Association\\. +All "
                                                       "Rights Reserved\\.")))
        << pages[i];
  }
  // The tab became a run of at least three spaces.
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("left {3,}right")));  // the tab was expanded
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("first line *\n *second line")));
  // The first page ends inside the long description: the next page goes on with "(cont.)",
  // its code column empty, and the title says so from then on.
  EXPECT_TRUE(contains(pages[0], "LONG"));
  EXPECT_FALSE(contains(pages[0], "(cont.)"));
  // On the next page the record goes on under the Description header with an indented "(cont.)"
  // and an empty code column.
  EXPECT_TRUE(std::regex_search(pages[1], std::regex("Description *\n {4,}\\(cont\\.\\) word")))
      << pages[1];
  EXPECT_TRUE(contains(pages[1], "Synthetic Report (cont.)"));
  EXPECT_TRUE(contains(pages.back(), "LAST"));
}

TEST_F(PrintPdfTest, BookmarksAndStickyNotesLeaveEmptySectionsOut) {
  // The bookmark store has files for both lists, but only the personal list gets entries.
  userdata::MBookMark marks((dir / "bookmark.dat").string(), (dir / "admin.dat").string());
  marks.list(userdata::BM_PERSONAL).push_back({"E11.9", "Check the \"with complications\" codes", "Diabetes"});
  marks.list(userdata::BM_PERSONAL).push_back({"99213", "Office visit", ""});
  // The callback gives every code the same description.
  userdata::StickyNotePair notes((dir / "notes").string(), "", [](const PackedCode&) { return "Description"; });
  std::filesystem::create_directories(dir / "notes");
  notes.personal().addNoteToCode("E11.9", "Audit", "first line\nsecond line", "NONE");
  PrintContext context;
  context.code = PackedCode::FromText("E11.9");
  context.listingHasLines = true;
  context.bookmarks = &marks;
  context.notes = &notes;

  std::vector<std::string> pages = print(reportSources(RB_BOOKMARKS, context));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(contains(pages[0], "Personal Bookmarks"));
  // The global list is empty, so its section is left out.
  EXPECT_FALSE(contains(pages[0], "Global Bookmarks"));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("E11.9 +Diabetes +Check the \"with complications\" codes")));

  pages = print(reportSources(RB_STICKY_NOTE | RB_ALL_STICKY_NOTES, context));
  // Two reports give exactly two pages, as each starts on a page of its own.
  ASSERT_EQ(pages.size(), 2u);  // each report starts on a page of its own
  EXPECT_TRUE(contains(pages[0], "Sticky Notes - E11.9"));
  // The title of all notes is followed by a line end or a space, depending on the text the PDF
  // reader extracts.
  EXPECT_TRUE(contains(pages[1], "Sticky Notes\n") || contains(pages[1], "Sticky Notes "));
  EXPECT_FALSE(contains(pages[0], "Global Sticky Notes"));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("Audit +first line *\n *second line")));
}

// While a job prints, its window shows the report and the owner is disabled; its Cancel
// ends the job after the current page.
TEST_F(PrintPdfTest, StatusWindowAndCancel) {
  QWidget owner;
  owner.show();
  bool statusShown = false, ownerDisabled = false;
  CPrintData data;
  data.title = "Long Report";
  data.addColumn("Code", 0.0);
  for (int i = 0; i < 200; ++i) data.addRecord({"C" + std::to_string(i)});
  // This source runs while the job is under way; it finds the visible status window and rejects it
  // through the meta-object, as its Cancel would, and notes whether the owner is disabled at that
  // moment.
  ReportSource report = [&] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* status = qobject_cast<PrintStatusDialog*>(window); status && status->isVisible()) {
        statusShown = true;
        QMetaObject::invokeMethod(status, "reject");
      }
    ownerDisabled = !owner.isEnabled();
    ReportContent content;
    content.name = "Long Report";
    content.data = data;
    return content;
  };
  MPrint view;
  view.setPdfFile(QString::fromStdString((dir / "cancel.pdf").string()));
  // With an owner, the job shows the status window and disables the owner until the job ends.
  const PrintJobResult result = view.print({report}, &owner);
  EXPECT_FALSE(result.ok);
  // Cancel stops the job after its first page, so the result is a failure with one page printed.
  EXPECT_EQ(result.pages, 1);
  EXPECT_TRUE(statusShown);
  EXPECT_TRUE(ownerDisabled);
  // The owner is enabled again once the job is over.
  EXPECT_TRUE(owner.isEnabled());
  ASSERT_EQ(sink.shown.size(), 1u);
  // The one message shown for the cancelled job is kEndPageFailed.
  EXPECT_EQ(sink.shown[0].text, kEndPageFailed);
}

// The reports over the compiled data of the program directory (skipped without it).
class PrintDataTest : public PrintPdfTest {
 protected:
  void SetUp() override {
    // These tests need the compiled index files and are skipped when they are not there.
    if (!program.open({"mdix.idx", "i9_index.dat"})) GTEST_SKIP() << kes::test::CompiledProgram::missingMessage();
  }
  kes::test::CompiledProgram program;
};

TEST_F(PrintDataTest, CodeDetailListsTheCategoryOnEveryPage) {
  const std::vector<std::string> pages = print({fixed(codeDetailReport(PackedCode::FromText("E11.9")))});
  // A single code's detail runs to at least two pages, and each page names the code in its title.
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(contains(pages[0], "Code Detail - E11.9"));
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_TRUE(contains(pages[i], "Code Detail - E11.9"));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("E11\\.0 +Type 2 diabetes mellitus with hyperosmolarity")));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("\n +Includes:")));
  std::string all;
  for (const auto& page : pages) all += page;
  EXPECT_TRUE(std::regex_search(all, std::regex("E11\\.9 +Type 2 diabetes mellitus without complications")));
}

TEST_F(PrintDataTest, SearchReportsFromTheResultTreeAndTheIndex) {
  search::DoSearchResults words;
  std::string query = search::normalizeQuery(search::toUpper("diabetes mellitus"));
  std::vector<std::string> lines;
  // The search uses the same arguments as the print command and must find something.
  ASSERT_GT(words.search(31, query, lines, 1000), 0);
  search::MResultTree tree;
  tree.setResults(lines);
  PrintContext context;
  context.searchText = "diabetes mellitus";
  context.resultTree = &tree.tree();
  context.hasIndexResults = true;
  const std::vector<std::string> pages = print(reportSources(RB_TABULAR_RESULTS | RB_INDEX_LISTING, context));
  ASSERT_GE(pages.size(), 2u);
  // The index listing prints first; the books without results are left out.
  EXPECT_TRUE(contains(pages[0], "Index Listing - diabetes mellitus"));
  EXPECT_TRUE(contains(pages[0], "ICD9 Vol 1-2 Results"));
  EXPECT_TRUE(std::regex_search(pages[0], std::regex("\\(WITHOUT COMPLICATION\\) 250\\.0\n +WITH\n")));
  std::string tabular;
  for (const auto& page : pages) {
    EXPECT_FALSE(contains(page, "ICD9 Vol 3 Results"));
    EXPECT_FALSE(contains(page, "Click on [+]"));
    if (contains(page, "Tabular Results - diabetes mellitus")) tabular += page;
  }
  // Codes in their column, descriptions indented by their depth in the tree.
  std::smatch m;
  // Each capture is a code with its padding. A longer capture means the description starts further
  // right, so deeper rows are indented more: 250, then 250.0, then 250.00.
  ASSERT_TRUE(std::regex_search(tabular, m, std::regex("\n(250 +)Diabetes mellitus\n(250\\.0 +)Diabetes mellitus "
                                                       "without mention of complication\n(250\\.00 +)Diabetes")))
      << tabular.substr(0, 3000);
  EXPECT_LT(m[1].length(), m[2].length());
  EXPECT_LT(m[2].length(), m[3].length());
}

TEST_F(PrintDataTest, PrintCommandWritesAPdf) {
  const std::string pdf = (dir / "e11.pdf").string();
  // A lower-case code is accepted and prints with the upper-case title.
  EXPECT_EQ(runPrintCommand({"--pdf", pdf, "--code", "e11.9", "Code Detail"}), 0);
  const std::vector<std::string> pages = pdfPages(pdf);
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(contains(pages[0], "Code Detail - E11.9"));
  // The edits in force are read for the CCI report; captions match in any case.
  const std::string cci = (dir / "cci.pdf").string();
  // Captions match regardless of case, and asking for the CCI report makes the command load the
  // edits.
  EXPECT_EQ(runPrintCommand({"--pdf", cci, "--code", "11000", "cci unbundle edits", "Crosscoder"}), 0);
  const std::vector<std::string> cciPages = pdfPages(cci);
  ASSERT_FALSE(cciPages.empty());
  EXPECT_TRUE(std::regex_search(cciPages[0], std::regex("CCI - Version .* - 11000")));
  EXPECT_TRUE(std::regex_search(cciPages[0], std::regex("Code +Reason +Modifier +Description")));
  EXPECT_TRUE(contains(cciPages.back(), "CPT Crosscodes - 11000"));
  // An unknown caption is a usage error, and exits with 2.
  EXPECT_EQ(runPrintCommand({"--pdf", pdf, "No Such Report"}), 2);
  // Without --search the tabular report has nothing to print, so the job prints no pages and exits
  // with 1.
  EXPECT_EQ(runPrintCommand({"--pdf", pdf, "Tabular Results"}), 1);  // no search: nothing to print
}

TEST(SplitCaption, FirstCodeAndTheRest) {
  struct Case {
    const char* caption;
    const char* code;
    const char* description;
  };
  // The first code anywhere in the caption is taken out and the rest is joined back: "Ulcer -
  // 707.10 and 707.11" gives "707.10" and "Ulcer - and 707.11"; a tab separates like a space.
  const Case cases[] = {
      {"250.01 Diabetes, type I", "250.01", "Diabetes, type I"},
      {"Diabetes mellitus", "", "Diabetes mellitus"},
      {"Ulcer - 707.10 and 707.11", "707.10", "Ulcer - and 707.11"},
      {"E11.9\tType 2", "E11.9", "Type 2"},
  };
  for (const Case& c : cases) {
    const CaptionParts parts = splitCaption(c.caption);
    EXPECT_EQ(parts.code, c.code) << c.caption;
    EXPECT_EQ(parts.description, c.description) << c.caption;
  }
}

}  // namespace
}  // namespace kes::print
