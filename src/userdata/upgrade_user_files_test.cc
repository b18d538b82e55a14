/*
 * Drives upgradeUserFiles through the settings file and the answers queued in the recording sink.
 * Each test writes zorv.ini and the old files, runs the upgrade for SINGLEUSER, and checks the
 * messages shown in order, the user's new files, and whether "migrateuserfiles" became "0".
 * pending() makes the upgrade due and points sourcedir at the "old" folder, which exists only
 * where a test writes into it.
 */
#include "userdata/upgrade_user_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/ini.h"
#include "userdata/bookmark_file.h"
#include "userdata/sticky_note_store.h"
#include "userdata/testing/userdata_fixture.h"

namespace kes::userdata {
namespace {

using test::UserDataTest;

// Only the tail of the missing-file question; tests put "File " and the path in front of it.
const std::string kNotFound =
    " was not found.  The path specified may be wrong in the ini file.\nIf you continue, you "
    "will have no more chances to convert your bookmarks.  Do you want to continue?";
const std::string kConvert =
    "The application is about to convert the old bookmarks and sticky notes to the new "
    "format.\nIf you cancel, the application will not have another chance for converting the "
    "files. Do you want to continue?";

class UpgradeTest : public UserDataTest {
 protected:
  // The user folder is created up front so the converted files can be written into it.
  UpgradeTest() { std::filesystem::create_directories(file("userdata/SINGLEUSER")); }

  void settings(const std::string& text) { dir.write("zorv.ini", text); }
  std::string migrate() const {
    // "?" is the default, so a missing key can be told apart from "0" or "1".
    return readIniString("UPGRADE", "migrateuserfiles", "?", kes::state().settingsPath);
  }
  std::string user(const std::string& name) const {
    return kes::test::TempDir::read(file("userdata/SINGLEUSER/" + name));
  }
  bool userHas(const std::string& name) const {
    return std::filesystem::exists(file("userdata/SINGLEUSER/" + name));
  }
  std::string oldDir() const { return (dir / "old").string(); }
  void pending() { settings("[MISC]\nnewinstall=1\n[UPGRADE]\nmigrateuserfiles=1\nsourcedir=" + oldDir() + "\n"); }
};

TEST_F(UpgradeTest, NothingHappensUnlessBothKeysAskForIt) {
  // Each of these settings leaves the upgrade silent and writes no bookmark file.
  for (const std::string ini : {"", "[UPGRADE]\nmigrateuserfiles=1\n",
                                "[MISC]\nnewinstall=0\n[UPGRADE]\nmigrateuserfiles=1\n",
                                "[MISC]\nnewinstall=1\n"}) {
    settings(ini);
    upgradeUserFiles("SINGLEUSER");
    EXPECT_TRUE(sink.shown.empty()) << ini;
    EXPECT_FALSE(userHas("bookmark.dat")) << ini;
  }
}

TEST_F(UpgradeTest, ConvertsBothOldFiles) {
  pending();
  dir.write("old/zorv.bmk", std::string("BM1") + "99213" + std::string(5, '\0') +
                                std::string("\x0e\0\0\0", 4) + "visit\\&second" + "\n");
  // The old sticky file holds code and text lines in pairs. The expected master shows the notes
  // numbered 1 and 2 in file order, with empty names and \x01\x02 turned into \x1f. The map lists
  // "250.00" before "99213".
  dir.write("old/zorv.stk", "99213\r\nold\x01\x02note\r\n250.00\r\nother\r\n");
  sink.answers = {Answer::Yes};
  upgradeUserFiles("SINGLEUSER");
  // Both old files were found, so the conversion question is the only message.
  ASSERT_EQ(sink.texts(), std::vector<std::string>{kConvert});
  EXPECT_EQ(sink.shown[0].buttons, Buttons::YesNo);
  EXPECT_EQ(user("bookmark.dat"), encodeBookmarks({{"99213", "visit\nsecond", ""}}));
  const std::string today = todayNoteDate();
  EXPECT_EQ(user("stickynotesmaster.dat"), "1^" + today + "^^old\x1fnote\r\n2^" + today + "^^other\r\n");
  EXPECT_EQ(user("stickynotesmap.dat"), "250.00=2\r\n99213=1\r\n");
  EXPECT_EQ(migrate(), "0");
}

TEST_F(UpgradeTest, MissingOldFilesCanBeSkippedOnlyWithConsent) {
  pending();
  const std::string bmk = oldDir() + "/zorv.bmk", stk = oldDir() + "/zorv.stk";

  // No to the first question: nothing more, asked again next time.
  sink.answers = {Answer::No};
  // No to the first missing-file question ends the upgrade before the second file is looked for.
  // The upgrade stays due.
  upgradeUserFiles("SINGLEUSER");
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"File " + bmk + kNotFound});
  EXPECT_EQ(migrate(), "1");

  // No to the second.
  sink.shown.clear();
  sink.answers = {Answer::Yes, Answer::No};
  upgradeUserFiles("SINGLEUSER");
  EXPECT_EQ(sink.texts(), (std::vector<std::string>{"File " + bmk + kNotFound, "File " + stk + kNotFound}));
  EXPECT_EQ(migrate(), "1");

  // No to the conversion: never offered again.
  sink.shown.clear();
  // The third answer refuses the conversion itself: "migrateuserfiles" becomes "0" and nothing is
  // written.
  sink.answers = {Answer::Yes, Answer::Yes, Answer::No};
  upgradeUserFiles("SINGLEUSER");
  EXPECT_EQ(sink.shown.size(), 3u);
  EXPECT_EQ(migrate(), "0");
  EXPECT_FALSE(userHas("bookmark.dat"));

  // Yes to everything: an empty bookmark file, no notes.
  pending();
  sink.shown.clear();
  sink.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
  // Agreeing to go on without both files still writes an empty bookmark file. It writes no
  // sticky-note files and reports the notes as not converted.
  upgradeUserFiles("SINGLEUSER");
  EXPECT_EQ(sink.texts().back(), "Failed to convert sticky notes");
  EXPECT_TRUE(userHas("bookmark.dat"));
  EXPECT_EQ(user("bookmark.dat"), "");
  EXPECT_FALSE(userHas("stickynotesmaster.dat"));
  EXPECT_EQ(migrate(), "0");
}

TEST_F(UpgradeTest, AnInvalidOldBookmarkFileStopsTheUpgrade) {
  pending();
  dir.write("old/zorv.bmk", "xx");
  dir.write("old/zorv.stk", "99213\r\nnote\r\n");
  sink.answers = {Answer::Yes};
  // Invalid old bookmarks stop the upgrade after the conversion question, before any file is
  // written. The upgrade stays due, so it is offered again.
  upgradeUserFiles("SINGLEUSER");
  EXPECT_EQ(sink.texts(), (std::vector<std::string>{kConvert, "Failed to convert bookmarks"}));
  EXPECT_FALSE(userHas("bookmark.dat"));
  EXPECT_FALSE(userHas("stickynotesmaster.dat"));
  EXPECT_EQ(migrate(), "1");
}

TEST_F(UpgradeTest, LooksInTheFallbackDirectoryAndReportsAnUnknownFormat) {
  pending();
  dir.write("system/zorv.bmk", "bm1" + std::string("99213") + std::string(5, '\0') +
                                   std::string("\x01\0\0\x40", 4) + "cut");
  // An empty old sticky file counts as found, so "Failed to convert sticky notes" is not shown.
  dir.write("system/zorv.stk", "");
  sink.answers = {Answer::Yes};
  // sourcedir points at a folder that is never created here, so both files come from the fallback
  // directory without any not-found question.
  upgradeUserFiles("SINGLEUSER", (dir / "system").string());
  // The unknown-format message follows the conversion question, and the bookmark file is still
  // written, empty.
  EXPECT_EQ(sink.texts(), (std::vector<std::string>{kConvert, "Bookmark Error - Unkown file format."}));
  EXPECT_EQ(user("bookmark.dat"), "");
  EXPECT_EQ(migrate(), "0");
}

TEST_F(UpgradeTest, SourceDirectoryDefaultsToTheProgramDirectory) {
  // Without sourcedir the old files are looked for in the program directory itself. Any newinstall
  // value other than "0", here "yes", lets the upgrade run.
  settings("[MISC]\nnewinstall=yes\n[UPGRADE]\nmigrateuserfiles=1\n");
  dir.write("zorv.bmk", "bm1");
  dir.write("zorv.stk", "");
  sink.answers = {Answer::Yes};
  upgradeUserFiles("SINGLEUSER");
  EXPECT_EQ(sink.texts(), std::vector<std::string>{kConvert});
  EXPECT_EQ(migrate(), "0");
}

}  // namespace
}  // namespace kes::userdata
