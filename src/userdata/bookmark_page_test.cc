/*
 * Drives BookmarkPage and BookmarkSheet against a store holding five personal bookmarks and one
 * global bookmark with a lowercase code. The tests check selection on open, filtering, editing,
 * deletion, the read-only global page and Go to Bookmark. They also check how OK and Cancel leave
 * the store and the shared category list.
 */
#include "userdata/bookmark_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "userdata/bookmark_categories.h"
#include "userdata/testing/userdata_fixture.h"

namespace kes::userdata {
namespace {

using test::UserDataTest;

class BookmarkPageTest : public UserDataTest {
 protected:
  BookmarkPageTest() {
    // Creates the directory of the store's personal file, which the saving tests write into.
    std::filesystem::create_directories(file("userdata/SINGLEUSER"));
    store.list(BM_PERSONAL) = {
        {"250.00", "diabetes", "Endo"},  {"99213", "visit", "E/M"},
        {"A0021", "ambulance", ""},      {"99214", "longer visit", "E/M"},
        {"V01.1#", "pedestrian", "Trauma"},
    };
    store.list(BM_GLOBAL) = {{"a0021", "shared", "Shared"}};
    // Empties the process-wide category list, which would otherwise keep names from earlier tests.
    bookmarkCategories().rebuild({}, {});
  }
  static std::vector<std::string> codes(const std::vector<BookMark_Data>& marks) {
    std::vector<std::string> out;
    for (const auto& m : marks) out.push_back(m.code);
    return out;
  }
  // Builds an editor that ignores the request and always returns result; nullopt acts like a
  // cancelled dialog.
  static BookmarkEditor answer(std::optional<BookmarkEdit> result) {
    return [result](const BookmarkEditRequest&) { return result; };
  }

  MBookMark store{file("userdata/SINGLEUSER/bookmark.dat"), std::nullopt};
};

TEST_F(BookmarkPageTest, OpensOnTheCurrentCodeAndMarksCodesOfTheOtherList) {
  BookmarkPage page(store, BM_PERSONAL, PackedCode::FromText("A0021"));
  EXPECT_EQ(page.caption(), "Personal");
  EXPECT_EQ(page.selected(), 2u);
  EXPECT_TRUE(page.inOtherList(2));  // "a0021" in the global list, case ignored
  EXPECT_FALSE(page.inOtherList(1));
  BookmarkButtons buttons = page.buttons();
  EXPECT_TRUE(buttons.edit && buttons.remove && buttons.goTo);

  // The ICD-10-CM V code is found by its "#" text; an unknown code selects the first row.
  EXPECT_EQ(BookmarkPage(store, BM_PERSONAL, PackedCode::FromText("V01.1#")).selected(), 4u);
  EXPECT_EQ(BookmarkPage(store, BM_PERSONAL, PackedCode::FromText("J45.909")).selected(), 0u);
}

TEST_F(BookmarkPageTest, FilteredEditSavesHiddenBookmarksFirst) {
  BookmarkSheet sheet(store, false, PackedCode());
  ASSERT_EQ(sheet.pages().size(), 1u);
  BookmarkPage& page = *sheet.pages()[0];
  page.setFilter(CT_CPT);
  EXPECT_EQ(codes(page.rows()), (std::vector<std::string>{"99213", "99214"}));
  EXPECT_EQ(page.hiddenCount(), 3u);
  EXPECT_FALSE(page.buttons().edit);  // until a row is clicked
  page.select(1);
  ASSERT_TRUE(page.edit(answer(BookmarkEdit{"edited", "Visits"})));
  EXPECT_EQ(page.rows()[1], (BookMark_Data{"99214", "edited", "Visits"}));

  EXPECT_TRUE(sheet.ok());
  MBookMark saved(store.personalPath(), std::nullopt);
  saved.Load();
  // Traced: ok writes the hidden 250.00, A0021 and V01.1# first and then the shown 99213 and
  // 99214, and Save puts that order in the file that a fresh store reads back.
  EXPECT_EQ(codes(saved.list(BM_PERSONAL)),
            (std::vector<std::string>{"250.00", "A0021", "V01.1#", "99213", "99214"}));
  // rebuild walks the saved personal order, so Trauma now comes before E/M, and the global list
  // adds Shared at the end.
  EXPECT_EQ(bookmarkCategories().names(),
            (std::vector<std::string>{"Endo", "Trauma", "E/M", "Visits", "Shared"}));
}

TEST_F(BookmarkPageTest, TheWindowReopensOnItsLastPage) {
  {
    BookmarkSheet sheet(store, true, PackedCode());
    EXPECT_EQ(sheet.pages().size(), 2u);
    EXPECT_EQ(sheet.activePage(), 0);
    sheet.setActivePage(1);
    sheet.cancel();
  }
  // cancel also saves the active page, so the next sheet opens on page 1.
  EXPECT_EQ(BookmarkSheet(store, true, PackedCode()).activePage(), 1);
  // Outside a network installation the global page does not exist.
  BookmarkSheet local(store, false, PackedCode());
  EXPECT_EQ(local.pages().size(), 1u);
  // The saved page 1 is out of range for a single page, so setActivePage falls back to 0.
  EXPECT_EQ(local.activePage(), 0);
}

TEST_F(BookmarkPageTest, DeleteSelectsTheNextRowAndCancelKeepsTheList) {
  BookmarkPage page(store, BM_PERSONAL, PackedCode::FromText("99214"));
  // Selection starts on 99214 at index 3, and after removal index 3 points at the row that
  // followed.
  ASSERT_TRUE(page.remove());
  EXPECT_EQ(page.selected(), 3u);
  EXPECT_EQ(page.rows()[3].code, "V01.1#");
  ASSERT_TRUE(page.remove());
  EXPECT_EQ(page.selected(), 2u);  // the new last row
  page.cancel();
  EXPECT_EQ(store.list(BM_PERSONAL).size(), 5u);
  // cancel only rebuilt the categories; ok still hands back the page's three rows because the
  // removals set changed_.
  page.ok();
  EXPECT_EQ(codes(store.list(BM_PERSONAL)), (std::vector<std::string>{"250.00", "99213", "A0021"}));
}

TEST_F(BookmarkPageTest, TheGlobalPageIsReadOnly) {
  BookmarkPage page(store, BM_GLOBAL, PackedCode::FromText("A0021"));
  EXPECT_EQ(page.caption(), "Global");
  // The only global row, a0021, matches A0021 with case ignored.
  EXPECT_EQ(page.selected(), 0u);
  BookmarkButtons buttons = page.buttons();
  EXPECT_FALSE(buttons.edit);
  EXPECT_FALSE(buttons.remove);
  EXPECT_TRUE(buttons.goTo);
  EXPECT_FALSE(page.remove());
  EXPECT_FALSE(page.edit(answer(BookmarkEdit{"x", "y"})));
  EXPECT_TRUE(page.inOtherList(0));
  EXPECT_EQ(store.list(BM_GLOBAL).size(), 1u);
}

TEST_F(BookmarkPageTest, GoToReadsTheRowsCodeAndHandsTheRowsBack) {
  store.list(BM_PERSONAL).push_back({"V58.1", "Encounter ", ""});  // blank: an ICD-10-CM code
  BookmarkPage page(store, BM_PERSONAL, PackedCode());
  page.select(5);
  EXPECT_EQ(*page.goTo(), PackedCode::FromText("V58.1#"));
  page.select(4);
  EXPECT_EQ(*page.goTo(), PackedCode::FromText("V01.1#"));
  page.select(1);
  EXPECT_EQ(*page.goTo(), PackedCode::FromText("99213"));

  page.setFilter(CT_ICD10CM);
  EXPECT_EQ(codes(page.rows()), (std::vector<std::string>{"V01.1#", "V58.1"}));
  page.select(0);
  page.goTo();  // the page's OK: hidden bookmarks first
  // The CT_ICD10CM filter keeps V01.1# and V58.1, and the four hidden bookmarks go first in their
  // own order, so the list is written back with no edit.
  EXPECT_EQ(codes(store.list(BM_PERSONAL)),
            (std::vector<std::string>{"250.00", "99213", "A0021", "99214", "V01.1#", "V58.1"}));
}

}  // namespace
}  // namespace kes::userdata
