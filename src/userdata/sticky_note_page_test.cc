/*
 * Tests of the page and the sheet against stores loaded from files written into a temporary user
 * directory. The personal data holds four map entries with five assignments and three notes. The
 * tests check selection from the current code, filtering by code-type bits, deletes that stay
 * queued until OK, the Go To and View Note results, the read-only global page, and the sheet's
 * page count and remembered active page.
 */
#include "userdata/sticky_note_page.h"

#include <gtest/gtest.h>

#include "settings/settings_keys.h"
#include "settings/window_state.h"
#include "userdata/testing/userdata_fixture.h"

namespace kes::userdata {
namespace {

using test::UserDataTest;

class StickyNotePageTest : public UserDataTest {
 protected:
  StickyNotePageTest() {
    dir.write("userdata/SINGLEUSER/stickynotesmap.dat",
              "250.00=1\r\n99213=1,2\r\nA0021=2\r\nV01.1#=3\r\n");
    // Every identifier in the map has a note, so each of the five assignments becomes a row.
    dir.write("userdata/SINGLEUSER/stickynotesmaster.dat", "1^d^one^t\r\n2^d^two^t\r\n3^d^v^t\r\n");
    personal.load();
  }
  static std::vector<std::string> codes(const StickyNotePage& page) {
    std::vector<std::string> out;
    for (const auto& row : page.rows()) out.push_back(row.code + "/" + row.identifier);
    return out;
  }
  StickyNoteStore personal{file("userdata/SINGLEUSER"), false, test::tableDescriptions({})};
};

TEST_F(StickyNotePageTest, SelectsTheCurrentCodeAndFiltersByCodeType) {
  StickyNotePage page(personal, "A0021");
  // Rows follow the map's key order, with each identifier list in its own order. The key "V01.1#"
  // is shown as "V01.1", without its mark.
  EXPECT_EQ(codes(page),
            (std::vector<std::string>{"250.00/1", "99213/1", "99213/2", "A0021/2", "V01.1/3"}));
  // "A0021/2" is the fourth row, so its index is 3.
  EXPECT_EQ(page.selected(), 3u);
  EXPECT_EQ(page.caption(), "Personal");

  EXPECT_EQ(StickyNotePage(personal, "SHOW ALL").selected(), 0u);
  // A code with no row that is not "SHOW ALL" leaves nothing selected.
  EXPECT_EQ(StickyNotePage(personal, "99999").selected(), std::nullopt);

  struct Case {
    uint32_t filter;
    std::vector<std::string> rows;
  } cases[] = {
      {CT_CPT | CT_HCPCS, {"99213/1", "99213/2", "A0021/2"}},
      {CT_ICD10CM, {"V01.1/3"}},  // read as its key says, "#" and all
      {CT_ICD9_VOL12, {"250.00/1"}},
      {CT_ICD9_VOL3, {}},
  };
  for (const auto& c : cases) {
    page.setFilter(c.filter);
    EXPECT_EQ(codes(page), c.rows) << c.filter;
    EXPECT_EQ(page.buttons().goTo, !c.rows.empty());
  }
}

TEST_F(StickyNotePageTest, DeleteQueuesTheAssignmentUntilOk) {
  StickyNotePage page(personal, "99213");
  ASSERT_EQ(page.selected(), 1u);
  EXPECT_TRUE(page.remove());
  // Removing 99213/1 shifts 99213/2 up into index 1.
  EXPECT_EQ(page.selected(), 1u);  // the row now at the same place
  EXPECT_EQ(page.rows()[1].code + "/" + page.rows()[1].identifier, "99213/2");
  page.select(4);
  EXPECT_EQ(page.selected(), std::nullopt);  // past the end
  page.select(3);
  // The rows are now 250.00/1, 99213/2, A0021/2 and V01.1/3, so index 3 is the V code.
  EXPECT_TRUE(page.remove());  // the V code's row, keyed with its "#"
  EXPECT_EQ(page.selected(), 2u);  // the new last row
  page.setFilter(CT_ALL);
  EXPECT_EQ(codes(page), (std::vector<std::string>{"250.00/1", "99213/2", "A0021/2"}));
  // Both deletes are only queued; the store still maps the V code's key.
  EXPECT_TRUE(personal.hasNotes("V01.1#"));  // nothing applied yet

  page.ok();
  // After OK, identifier 1 is gone from 99213's list, and V01.1#, whose list became empty, has no
  // line at all.
  EXPECT_EQ(kes::test::TempDir::read(file("userdata/SINGLEUSER/stickynotesmap.dat")),
            "250.00=1\r\n99213=2\r\nA0021=2\r\n");
  // The notes stay in the master file.
  EXPECT_EQ(personal.notes().size(), 3u);
}

TEST_F(StickyNotePageTest, GoToAndViewNoteNameTheSelectedRow) {
  StickyNotePage page(personal, "V01.1");
  ASSERT_EQ(page.selected(), 4u);
  EXPECT_EQ(*page.goTo(), PackedCode::FromText("V01.1#"));
  EXPECT_EQ(*page.viewNoteRequest(), "V01.1^3^0");

  // The same files are read as a global store, which makes the page read-only.
  StickyNoteStore global(file("userdata/SINGLEUSER"), true, test::tableDescriptions({}));
  global.load();
  StickyNotePage globalPage(global, "99213");
  EXPECT_EQ(globalPage.caption(), "Global");
  // The first 99213 row carries identifier 1, and "1" marks the global page.
  EXPECT_EQ(*globalPage.viewNoteRequest(), "99213^1^1");
  StickyNoteButtons buttons = globalPage.buttons();
  EXPECT_TRUE(buttons.goTo && buttons.viewNote);
  EXPECT_FALSE(buttons.remove);
  EXPECT_FALSE(globalPage.remove());
  EXPECT_EQ(globalPage.rows().size(), 5u);
}

}  // namespace
}  // namespace kes::userdata

namespace kes::userdata {
namespace {

class StickyNoteSheetTest : public test::UserDataTest {
 protected:
  StickyNoteSheetTest() {
    dir.write("userdata/SINGLEUSER/stickynotesmap.dat", "99213=1\r\n");
    dir.write("userdata/SINGLEUSER/stickynotesmaster.dat", "1^d^n^t\r\n");
    dir.write("userdata/Admin/stickynotesmap.dat", "99214=5\r\n");
    dir.write("userdata/Admin/stickynotesmaster.dat", "5^d^g^t\r\n");
    notes.load();
  }
  StickyNotePair notes{file("userdata/SINGLEUSER/"), file("userdata/Admin/"),
                       test::tableDescriptions({})};
};

TEST_F(StickyNoteSheetTest, OpensOnTheRequestedPageAndAppliesRemovalsOnOk) {
  struct Case {
    bool network;
    int requested, pages, active;
  } cases[] = {{true, 1, 2, 1}, {true, -3, 2, 0}, {false, 1, 1, 0}, {false, 0, 1, 0}};
  for (const auto& c : cases) {
    StickyNoteSheet sheet(notes, c.network, c.requested, kShowAllNotes);
    EXPECT_EQ(static_cast<int>(sheet.pages().size()), c.pages);
    EXPECT_EQ(sheet.activePage(), c.active) << c.network << " " << c.requested;
  }

  StickyNoteSheet sheet(notes, true, 0, "99213");
  ASSERT_TRUE(sheet.pages()[0]->remove());
  // The global page refuses Delete, so only the personal removal is applied.
  EXPECT_FALSE(sheet.pages()[1]->remove());
  sheet.setActivePage(1);
  sheet.ok();
  EXPECT_FALSE(notes.personal().hasNotes("99213"));
  // 99213 held the only entry, so the rewritten map file is empty.
  EXPECT_EQ(kes::test::TempDir::read(file("userdata/SINGLEUSER/stickynotesmap.dat")), "");
  EXPECT_TRUE(notes.global()->hasNotes("99214"));
  // OK stored the page chosen after construction, not the one the sheet opened on.
  EXPECT_EQ(restoreActivePage(keys::kSheetNetworkStickyNotes), 1);
}

}  // namespace
}  // namespace kes::userdata
