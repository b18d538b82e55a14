/*
 * Checks the topic table, contents and page-text parsing and the word search on small inline
 * inputs, then checks the shipped help folder as a whole. The first three tests need no files. The
 * last one loads the folder under KES_TEST_SOURCE_ROOT through loadHelpBook and readPage, so it
 * fails when a topic or contents line points at a missing page or section, or when an .html file
 * is reachable from neither.
 */
#include "help/help_topics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace kes::help {
namespace {

// Ends in '/' so that page names can be appended directly.
const std::string kHelpFolder = std::string(KES_TEST_SOURCE_ROOT) + "/help/";

// Returns an empty string for a page that cannot be opened, and the last test treats that as a
// missing page.
std::string readPage(const std::string& page) {
  std::ifstream in(kHelpFolder + page, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(HelpTopics, TableAndContentsLinesAreRead) {
  // Mixes CRLF and LF line ends, a tab separator, a trailing blank after a section and a line with
  // no target. "lonely" has no gap and is dropped, which leaves three entries.
  HelpTopics topics = HelpTopics::parse(
      "; comment\r\n\r\n117 bookmarks.html\r\n175\tpreferences.html#copy \r\n"
      "icd-10-cm_color_codes.htm colour_codes.html#icd10\nlonely\n");
  EXPECT_EQ(topics.find(117), (HelpTarget{"bookmarks.html", ""}));
  EXPECT_EQ(topics.find(175), (HelpTarget{"preferences.html", "copy"}));
  EXPECT_EQ(topics.find("icd-10-cm_color_codes.htm"), (HelpTarget{"colour_codes.html", "icd10"}));
  EXPECT_FALSE(topics.find(118).has_value());
  EXPECT_EQ(topics.entries().size(), 3u);

  std::vector<ContentsEntry> contents =
      parseContents("index.html Welcome\n  a.html#x Part of a\n; note\n    b.html Deep\n");
  ASSERT_EQ(contents.size(), 3u);
  EXPECT_EQ(contents[1].depth, 1);
  EXPECT_EQ(contents[1].target, (HelpTarget{"a.html", "x"}));
  EXPECT_EQ(contents[1].title, "Part of a");
  EXPECT_EQ(contents[2].depth, 2);
}

// The title and the style sit in the head and so are not page text. "</a></h1>\n<p>" collapses to
// one space, and &nbsp; decodes to a space. "notes" is not a section because only name="top" is
// defined.
TEST(HelpTopics, PageTextLeavesOutTagsAndTheHead) {
  const std::string html =
      "<html><head><title>Sticky &amp; notes</title><style>p{color:red}</style></head>"
      "<body><h1><a name=\"top\">Notes</a></h1>\n<p>One&nbsp;&lt;two&gt;</p></body></html>";
  EXPECT_EQ(pageTitle(html), "Sticky & notes");
  EXPECT_EQ(pageText(html), "Notes One <two>");
  EXPECT_TRUE(pageHasSection(html, "top"));
  EXPECT_FALSE(pageHasSection(html, "notes"));
}

// "code" matches code and codes in a.html (score 2) but only code in b.html (score 1), so the
// Bookmarks page comes first. A query of blanks has no words, so it finds nothing.
TEST(HelpTopics, SearchNeedsEveryWordAndRanksByOccurrences) {
  HelpIndex index;
  index.add("a.html", "<title>Bookmarks</title><p>Bookmark a code. Bookmarks keep codes.</p>");
  index.add("b.html", "<title>Notes</title><p>A sticky note for a code; see bookmarks.</p>");
  index.add("c.html", "<title>Colours</title><p>Red text.</p>");
  auto pages = [](const std::vector<SearchHit>& hits) {
    std::vector<std::string> out;
    for (const auto& hit : hits) out.push_back(hit.page);
    return out;
  };
  EXPECT_EQ(pages(index.search("BOOKMARK")), (std::vector<std::string>{"a.html", "b.html"}));
  EXPECT_EQ(pages(index.search("bookmark sticky")), std::vector<std::string>{"b.html"});
  EXPECT_EQ(index.search("code")[0].title, "Bookmarks");
  EXPECT_TRUE(index.search("   ").empty());
  EXPECT_TRUE(index.search("printer").empty());
}

// The shipped help: every topic leads to a page and section that exist, the contents name
// only pages that exist, and no page is left out of the contents.
TEST(HelpBook, EveryTopicAndContentsEntryLeadsToAPageSection) {
  // Topic and contents targets are checked together. Each is labelled by its table key or contents
  // title, which names the bad line in a failure message.
  HelpBook book = loadHelpBook(kHelpFolder);
  ASSERT_FALSE(book.topics.entries().empty());
  ASSERT_FALSE(book.contents.empty());
  std::vector<std::pair<std::string, HelpTarget>> targets(book.topics.entries().begin(),
                                                          book.topics.entries().end());
  for (const auto& entry : book.contents) targets.emplace_back(entry.title, entry.target);
  std::set<std::string> listed;
  for (const auto& [from, target] : targets) {
    const std::string html = readPage(target.page);
    ASSERT_FALSE(html.empty()) << from << ": " << target.page;
    EXPECT_FALSE(pageTitle(html).empty()) << target.page;
    if (!target.section.empty()) {
      EXPECT_TRUE(pageHasSection(html, target.section)) << from << ": " << target.section;
    }
    listed.insert(target.page);
  }
  // Every .html file in the folder must be the target page of some topic or contents line.
  for (const auto& file : std::filesystem::directory_iterator(kHelpFolder)) {
    if (file.path().extension() == ".html") {
      EXPECT_TRUE(listed.count(file.path().filename().string())) << file.path();
    }
  }
  // Shows that the index was filled from the pages the contents name.
  EXPECT_FALSE(book.index.search("bookmark").empty());
}

}  // namespace
}  // namespace kes::help
