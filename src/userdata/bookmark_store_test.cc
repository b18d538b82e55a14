/*
 * Tests MBookMark, the store that keeps a personal bookmark file and an optional global one. The
 * tests cover loading both files and collecting their categories, and adding a bookmark through an
 * injected edit dialog. They check the duplicate rule that tells ICD-10-CM V codes from ICD-9-CM
 * ones by a "#" or a trailing blank, counting by the BM_PERSONAL/BM_GLOBAL flags, the printable
 * report, and saving with its abort/retry/ignore prompt. Each test works in the fixture's scratch
 * directory; messages go to the fixture's sink, whose recorded texts and scripted answers the
 * tests check.
 */
#include "userdata/bookmark_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "userdata/bookmark_categories.h"
#include "userdata/testing/userdata_fixture.h"

namespace kes::userdata {
namespace {

using test::UserDataTest;

class BookmarkStoreTest : public UserDataTest {
 protected:
  // Both user folders are made so Save can create files in them, and the shared category list is
  // rebuilt from nothing so names collected by an earlier test cannot appear in a later one's
  // expectations.
  BookmarkStoreTest() {
    std::filesystem::create_directories(file("userdata/SINGLEUSER"));
    std::filesystem::create_directories(file("userdata/Admin"));
    bookmarkCategories().rebuild({}, {});
  }
  std::string personal() const { return file("userdata/SINGLEUSER/bookmark.dat"); }
  std::string global() const { return file("userdata/Admin/bookmark.dat"); }

  // An edit dialog that records what it was shown and answers as told.
  BookmarkEditor answer(std::optional<BookmarkEdit> result) {
    // The lambda captures `this`, so every dialog call appends to `requests`; the fixture must
    // outlive any store call that uses the editor.
    return [this, result](const BookmarkEditRequest& request) {
      requests.push_back(request);
      return result;
    };
  }
  std::vector<BookmarkEditRequest> requests;
};

TEST_F(BookmarkStoreTest, LoadsBothFilesAndCollectsCategories) {
  dir.write("userdata/SINGLEUSER/bookmark.dat",
            encodeBookmarks({{"99213", "visit", "Lab"}, {"250.00", "dm", "lab"}}));
  dir.write("userdata/Admin/bookmark.dat", encodeBookmarks({{"A0021", "ambulance", "Lab"}}));
  // globalPath() is expected to equal the absolute global(), so the constructor resolves the
  // relative path against the fixture directory.
  MBookMark store(personal(), "userdata/Admin/bookmark.dat");  // relative: from the program dir
  EXPECT_EQ(*store.globalPath(), global());
  store.Load();
  // One Load reads both files; "Lab" appears in each yet is listed once below, so exact duplicates
  // merge across files.
  EXPECT_EQ(store.list(BM_PERSONAL).size(), 2u);
  ASSERT_EQ(store.list(BM_GLOBAL).size(), 1u);
  EXPECT_EQ(store.list(BM_GLOBAL)[0].code, "A0021");
  // Loading keeps names that differ in case only.
  EXPECT_EQ(bookmarkCategories().names(), (std::vector<std::string>{"Lab", "lab"}));
  EXPECT_TRUE(sink.shown.empty());
}

TEST_F(BookmarkStoreTest, MissingFilesGiveEmptyListsAndEmptyListSavesEmptyFile) {
  MBookMark store(personal(), global());
  store.Load();
  // GetCount takes a bit mask, so BM_PERSONAL | BM_GLOBAL counts both lists together.
  EXPECT_EQ(store.GetCount(BM_PERSONAL | BM_GLOBAL), 0);
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(std::filesystem::exists(personal()));
  // An empty list still writes the personal file, with zero bytes.
  EXPECT_EQ(std::filesystem::file_size(personal()), 0u);
  EXPECT_FALSE(std::filesystem::exists(global()));  // the global file is never written
  EXPECT_TRUE(sink.shown.empty());
}

TEST_F(BookmarkStoreTest, AddAsksTheEditDialogAndKeepsTheCodeTextRule) {
  MBookMark store(personal(), std::nullopt);
  // An ICD-10-CM V code is kept with its "#".
  PackedCode v = PackedCode::FromText("V01.1#");
  // The dialog is shown the code without its "#" while the stored key keeps it, and the category
  // field starts empty.
  ASSERT_TRUE(store.Add(v, "Pedestrian injured", BM_PERSONAL, answer(BookmarkEdit{"ped", "Trauma"})));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, "Personal Bookmark");
  EXPECT_EQ(requests[0].code, "V01.1");
  EXPECT_EQ(requests[0].description, "Pedestrian injured");
  EXPECT_EQ(requests[0].category, "");
  EXPECT_EQ(store.list(BM_PERSONAL).back(), (BookMark_Data{"V01.1#", "ped", "Trauma"}));
  EXPECT_EQ(bookmarkCategories().names(), std::vector<std::string>{"Trauma"});

  // The ICD-9-CM code of the same text is another code.
  EXPECT_TRUE(store.Add(PackedCode::FromText("V01.1"), "x", BM_PERSONAL,
                        answer(BookmarkEdit{"icd9", "trauma"})));
  // The plain text reads as an ICD-9-CM code, so its key has no mark and it is not a duplicate of
  // "V01.1#".
  EXPECT_EQ(store.list(BM_PERSONAL).back().code, "V01.1");
  // Loading kept "Lab" and "lab" apart, but adding "trauma" next to "Trauma" leaves one name.
  EXPECT_EQ(bookmarkCategories().names(), std::vector<std::string>{"Trauma"});  // case ignored

  // A code already bookmarked: message, no dialog, true.
  requests.clear();
  // A duplicate returns true like a successful add, but it opens no dialog and changes no list.
  EXPECT_TRUE(store.Add(v, "again", BM_PERSONAL, answer(BookmarkEdit{"a", "b"})));
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"There is already a bookmark for this code"});
  EXPECT_EQ(store.GetCount(BM_PERSONAL), 2);
}

TEST_F(BookmarkStoreTest, AddThatIsCancelledOrEmptyAddsNothing) {
  MBookMark store(personal(), std::nullopt);
  PackedCode code = PackedCode::FromText("99213");
  // A cancelled dialog and one that answers two empty texts both return false and add nothing.
  EXPECT_FALSE(store.Add(code, "visit", BM_PERSONAL, answer(std::nullopt)));
  EXPECT_FALSE(store.Add(code, "visit", BM_PERSONAL, answer(BookmarkEdit{"", ""})));
  EXPECT_EQ(store.GetCount(BM_PERSONAL), 0);
  // Only a category is enough; the texts are held to their limits.
  EXPECT_TRUE(store.Add(code, "", BM_PERSONAL,
                        answer(BookmarkEdit{std::string(1200, 'd'), std::string(50, 'c')})));
  // The 1200-character description is cut to 1000 and the 50-character category to 35.
  EXPECT_EQ(store.list(BM_PERSONAL)[0].description.size(), 1000u);
  EXPECT_EQ(store.list(BM_PERSONAL)[0].category.size(), 35u);
}

TEST_F(BookmarkStoreTest, DuplicateTestReadsCodesWithTheHintWhenTheDescriptionEndsInABlank) {
  // An old bookmark of an ICD-10-CM V code without its "#": the trailing blank marks it.
  dir.write("userdata/SINGLEUSER/bookmark.dat", encodeBookmarks({{"V01.1", "Pedestrian ", ""}}));
  // The stored "V01.1" has a description ending in a blank, so it reads back with the ICD-10-CM
  // hint and matches "V01.1#": Add returns true without a dialog.
  MBookMark store(personal(), std::nullopt);
  store.Load();
  EXPECT_TRUE(store.Add(PackedCode::FromText("V01.1#"), "", BM_PERSONAL, answer(std::nullopt)));
  EXPECT_TRUE(requests.empty());
  // The plain "V01.1" is the ICD-9-CM code, not yet bookmarked, so the dialog opens; its cancelled
  // answer makes Add return false.
  EXPECT_FALSE(store.Add(PackedCode::FromText("V01.1"), "", BM_PERSONAL, answer(std::nullopt)));
  EXPECT_EQ(requests.size(), 1u);
}

TEST_F(BookmarkStoreTest, CountsAndRejectsInvalidArguments) {
  dir.write("userdata/SINGLEUSER/bookmark.dat",
            encodeBookmarks({{"99213", "a", ""}, {"99214", "b", ""}}));
  dir.write("userdata/Admin/bookmark.dat", encodeBookmarks({{"A0021", "c", ""}}));
  MBookMark store(personal(), global());
  store.Load();
  const std::string message =
      "Invalid arg for function: MBookMark::GetCount().  Read comments for valid options.";
  // Each case gives the flag value passed, the count expected and whether the invalid-argument
  // message must appear.
  struct Case {
    int which, count;
    bool message;
  } cases[] = {{1, 2, false}, {2, 1, false}, {3, 3, false}, {0, -1, true}, {4, -1, true},
               {-1, -1, true}};
  // Values 1, 2 and 3 give the personal, global and combined counts (2, 1, 3); 0, 4 and -1 give -1
  // with the message.
  for (const auto& c : cases) {
    // Cleared each pass so every case sees only its own message.
    sink.shown.clear();
    EXPECT_EQ(store.GetCount(c.which), c.count) << c.which;
    EXPECT_EQ(sink.texts(), c.message ? std::vector<std::string>{message}
                                      : std::vector<std::string>{})
        << c.which;
  }
}

TEST_F(BookmarkStoreTest, ReportHasTitleColumnsHeadingAndOneRecordPerBookmark) {
  dir.write("userdata/SINGLEUSER/bookmark.dat",
            encodeBookmarks({{"99213", "visit", "E/M"}, {"250.00", "two\nlines", ""}}));
  dir.write("userdata/Admin/bookmark.dat", encodeBookmarks({{"A0021", "ambulance", "T"}}));
  MBookMark store(personal(), global());
  store.Load();
  CPrintData data;
  // Each call appends to the same CPrintData a heading record and then one record per bookmark,
  // and returns the bookmark count; 2 + 1 bookmarks plus two headings give the 5 records checked
  // below.
  EXPECT_EQ(store.GetBkMrks(BM_PERSONAL, data), 2);
  EXPECT_EQ(store.GetBkMrks(BM_GLOBAL, data), 1);
  EXPECT_EQ(data.title, "Bookmarks");
  ASSERT_EQ(data.columnCount(), 3);
  EXPECT_EQ(data.columns[0].title, "Code");
  EXPECT_EQ(data.columns[0].position, 0.0);
  EXPECT_EQ(data.columns[1].title, "Category");
  EXPECT_EQ(data.columns[1].position, 0.75);
  EXPECT_EQ(data.columns[2].title, "Bookmark");
  EXPECT_EQ(data.columns[2].position, 2.0);
  ASSERT_EQ(data.records.size(), 5u);
  ASSERT_EQ(data.records[0].items.size(), 1u);
  EXPECT_EQ(data.records[0].items[0].text, "\nPersonal Bookmarks");
  EXPECT_EQ(data.records[0].items[0].attributes, 257);
  ASSERT_EQ(data.records[2].items.size(), 3u);
  EXPECT_EQ(data.records[2].items[0].text, "250.00");
  // A description with a line feed is copied into its item unchanged.
  EXPECT_EQ(data.records[2].items[2].text, "two\nlines");
  EXPECT_EQ(data.records[2].items[2].attributes, 256);
  EXPECT_EQ(data.records[3].items[0].text, "\nGlobal Bookmarks");

  CPrintData empty;
  // A store that was never loaded adds no records, not even a heading, and returns 0.
  MBookMark none(file("nowhere.dat"), std::nullopt);
  EXPECT_EQ(none.GetBkMrks(BM_PERSONAL, empty), 0);
  EXPECT_TRUE(empty.records.empty());
  // 3, both flags together, is rejected here although GetCount accepts it; the call returns 0 and
  // shows the message.
  EXPECT_EQ(none.GetBkMrks(3, empty), 0);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Invalid second arg for function: "
                                                   "MBookMark::GetBkMrks().  Read comments for "
                                                   "valid options."});
}

TEST_F(BookmarkStoreTest, SaveThatCannotCreateItsFileAsksAndKeepsTheOldFile) {
  // The folder "missing" is never created, so every attempt to open the file fails.
  const std::string path = file("userdata/missing/bookmark.dat");
  MBookMark store(path, std::nullopt);
  store.list(BM_PERSONAL).push_back({"99213", "visit", ""});
  // Retry makes Save try again and fail again; Ignore then ends it with false and no quit request.
  sink.answers = {Answer::Retry, Answer::Ignore};
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(sink.shown.size(), 2u);
  EXPECT_EQ(sink.shown[0].text, "Unable to open file: " + path);
  EXPECT_EQ(sink.shown[0].caption, "Error!");
  EXPECT_EQ(sink.shown[0].buttons, Buttons::AbortRetryIgnore);
  EXPECT_TRUE(sink.quitRequests.empty());

  sink.shown.clear();
  // Abort shows one prompt, returns false and records a quit request with -1.
  sink.answers = {Answer::Abort};
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.quitRequests, std::vector<int>{-1});
}

}  // namespace
}  // namespace kes::userdata
