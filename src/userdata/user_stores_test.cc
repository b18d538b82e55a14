#include "userdata/user_stores.h"

#include <gtest/gtest.h>

#include "userdata/bookmark_file.h"
#include "userdata/testing/userdata_fixture.h"
#include "userdata/user_information.h"

namespace kes::userdata {
namespace {

using UserStoresTest = test::UserDataTest;

// First start of a network installation: old files are converted into the new user's stores, and
// the shared user's existing bookmarks load as the global page.
TEST_F(UserStoresTest, FirstStartConvertsOldFilesBeforeTheStoresOpen) {
  dir.write("zorv.ini", "[MISC]\nnewinstall=1\n[UPGRADE]\nmigrateuserfiles=1\n");
  dir.write("zorv.bmk", "bm1" + std::string("99213") + std::string(5, '\0') +
                            std::string("\x05\0\0\0", 4) + "visit");
  dir.write("zorv.stk", "99214\r\nold note\r\n");
  // A shared bookmark file written ahead gives the global page its one entry.
  dir.write("userdata/Admin/bookmark.dat", encodeBookmarks({{"A0021", "shared", ""}}));
  // Any question shown during the conversion is answered Yes.
  sink.fallback = Answer::Yes;

  bool created = createWorkingUserIfMissing();
  ASSERT_TRUE(created);
  auto stores = openUserStores(created, true, test::tableDescriptions({}));
  EXPECT_EQ(stores->bookmarks.GetCount(BM_PERSONAL), 1);
  EXPECT_EQ(stores->bookmarks.GetCount(BM_GLOBAL), 1);
  EXPECT_EQ(stores->notes.personal().noteTextOfCode("99214"), "old note");
  ASSERT_NE(stores->notes.global(), nullptr);

  // The next start neither creates the user nor converts again.
  sink.shown.clear();
  EXPECT_FALSE(createWorkingUserIfMissing());
  // Not created and not networked: no conversion runs, and neither a global bookmark page nor
  // global notes are opened.
  auto again = openUserStores(false, false, test::tableDescriptions({}));
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_EQ(again->bookmarks.GetCount(BM_GLOBAL), 0);
  EXPECT_EQ(again->notes.global(), nullptr);
}

}  // namespace
}  // namespace kes::userdata
