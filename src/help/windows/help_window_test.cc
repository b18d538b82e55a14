/*
 * Drives a HelpWindow built from the shipped help folder. It checks that every topic number and
 * page name the program asks for opens the expected page and section with visible text, that a
 * search opens its best page with the first word selected, and that F1 on a plain window opens the
 * shared window at the contents. Only the F1 test goes through helpWindow, so only it sets up the
 * process state, and it restores the state afterwards.
 */
#include "help/windows/help_window.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "settings/process_state.h"

namespace kes::help {
namespace {

// Each test loads its own book, so windows in different tests share no state.
HelpBook shippedHelp() { return loadHelpBook(std::string(KES_TEST_SOURCE_ROOT) + "/help/"); }

// Every topic number and page name the windows open, and the page it must show.
TEST(HelpWindow, OpensEveryTopicTheWindowsUseAtItsSection) {
  // Targets without "#" expect the top of the page, and several numbers share one target.
  const std::pair<int, const char*> topics[] = {
      {11200, "code_books.html#icd9"}, {11300, "code_books.html#cpt"},
      {12037, "code_books.html#hcpcs"}, {63, "searching.html#spell-check"},
      {196, "colour_codes.html#cpt"}, {201, "colour_codes.html#hcpcs"},
      {198, "colour_codes.html#icd9-vol1"}, {199, "colour_codes.html#icd9-vol3"},
      {351, "colour_codes.html#icd10"}, {185, "deleted_codes.html"}, {86, "notes.html#icd9"},
      {187, "notes.html#cpt"}, {215, "notes.html#hcpcs"}, {242, "annotations.html#icd9"},
      {188, "annotations.html#cpt"}, {216, "annotations.html#hcpcs"},
      {189, "modifiers.html#cpt"}, {217, "modifiers.html#hcpcs"}, {190, "unbundles.html"},
      {194, "crosscodes.html#cpt"}, {212, "crosscodes.html#hcpcs"},
      {170, "crosscodes.html#icd9-vol3"}, {133, "crosscodes.html#drg"}, {68, "cms_policy.html"},
      {116, "adding_codes.html"}, {117, "bookmarks.html"}, {111, "sticky_notes.html"},
      {175, "preferences.html#copy"}, {113, "preferences.html#search"},
      {176, "preferences.html#view"}, {220, "preferences.html#versions"},
      {142, "data_updates.html"}, {3, "data_versions.html#cci"}, {92, "data_versions.html#icd9"},
      {163, "data_versions.html"}, {114, "data_versions.html#cpt"},
      {115, "data_versions.html#hcpcs"}, {122, "data_versions.html#drg"},
      {151, "data_versions.html#modifiers"}, {131, "data_versions.html#crosscodes"},
      {132, "data_versions.html"}, {121, "data_versions.html#icd10"}, {79, "data_versions.html"},
      {243, "data_versions.html"}};
  HelpWindow window(shippedHelp());
  window.show();
  // The shown name is the file name plus "#fragment", as in the table. The text check shows the
  // page was actually loaded, not only named.
  for (const auto& [topic, expected] : topics) {
    SCOPED_TRACE(topic);
    EXPECT_TRUE(window.showTopic(topic));
    const QUrl source = window.source();
    QString shown = QFileInfo(source.toLocalFile()).fileName();
    if (source.hasFragment()) shown += "#" + source.fragment();
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(window.browser().toPlainText().isEmpty());
  }
  EXPECT_TRUE(window.showNamed("icd-10-cm_color_codes.htm"));
  EXPECT_TRUE(window.source().toString().endsWith("colour_codes.html#icd10"));
  EXPECT_TRUE(window.showNamed("icd10_instructional_notes.htm"));
  EXPECT_TRUE(window.source().toString().endsWith("notes.html#icd10"));

  // An unknown topic reports false and falls back to index.html.
  EXPECT_FALSE(window.showTopic(99999));  // unknown: the contents
  EXPECT_TRUE(window.source().toString().endsWith("index.html"));
}

TEST(HelpWindow, SearchFindsPagesAndOpensThem) {
  HelpWindow window(shippedHelp());
  window.show();
  // The sticky-notes page must rank first. Its page opens at once with "sticky" selected, compared
  // in lower case because find ignores case here and may select "Sticky".
  window.search("sticky note");
  ASSERT_GT(window.searchResults().count(), 0);
  EXPECT_EQ(window.searchResults().item(0)->text(), "Sticky notes");
  // The best page opens at once, with the first word marked.
  EXPECT_TRUE(window.source().toString().endsWith("sticky_notes.html"));
  EXPECT_EQ(window.browser().textCursor().selectedText().toLower(), "sticky");
  ASSERT_GT(window.searchResults().count(), 1);
  QListWidgetItem* second = window.searchResults().item(1);
  // Emitting the signal runs the same itemActivated connection that a reader's activation would.
  emit window.searchResults().itemActivated(second);
  EXPECT_EQ(QFileInfo(window.source().toLocalFile()).baseName(),
            QFileInfo(second->data(Qt::UserRole).toString()).baseName());

  // With no hit there is exactly one item, the placeholder, and it is not enabled.
  window.search("zzzunknownword");
  ASSERT_EQ(window.searchResults().count(), 1);
  EXPECT_FALSE(window.searchResults().item(0)->flags() & Qt::ItemIsEnabled);
}

TEST(HelpWindow, F1OpensTheContents) {
  // helpWindow loads its book from kes::state().helpPath, so the state is initialised from the
  // source root and restored at the end. The shared window outlives the test.
  const kes::ProcessState saved = kes::state();
  kes::initProcessState(KES_TEST_SOURCE_ROOT);
  QWidget lookup;
  installHelpKey(lookup);
  lookup.show();
  lookup.activateWindow();
  // The shortcut has window context, so the window must be active before the key is sent.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&lookup));
  QTest::keyClick(&lookup, Qt::Key_F1);
  // Returns the same static window the shortcut showed, already parented to lookup.
  HelpWindow& help = helpWindow(&lookup);
  EXPECT_TRUE(help.isVisible());
  EXPECT_TRUE(help.source().toString().endsWith("index.html"));
  EXPECT_FALSE(help.browser().toPlainText().isEmpty());
  kes::state() = saved;
}

}  // namespace
}  // namespace kes::help
