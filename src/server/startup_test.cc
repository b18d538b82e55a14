/*
 * Tests startUp against a temporary program directory. A fake notice records what it was asked to
 * show, and the recording sink catches messages meant for the user. The openData callback inspects
 * the data folder and the settings file at the moment the store would open. The fixture puts back
 * the working directory that startUp changes.
 */
#include "server/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "recording_sink.h"
#include "settings/ini.h"
#include "settings/process_state.h"
#include "store/data_manifest.h"
#include "temp_dir.h"
#include "updates/staged_files.h"

namespace kes::server {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct RecordingNotice final : StartupNotice {
  void show(std::string_view text) override { shown.emplace_back(text); }
  void close() override { ++closed; }
  std::vector<std::string> shown;
  int closed = 0;
};

// Start-up makes the program directory the working directory; the tests give theirs back.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override { workingDir_ = fs::current_path(); }
  void TearDown() override { fs::current_path(workingDir_); }
  // Reads the HasNewData2Move flag straight from the temporary zorv.ini, giving "" when it is
  // absent.
  std::string hasNewData() const {
    return readIniString("DATAUPDATES", "HasNewData2Move", "", (dir / "zorv.ini").string());
  }
  // A file as a verified package leaves it in the staging folder.
  void stage(const std::string& name, const std::string& bytes) {
    fs::path file = dir.write("DataUpdates/" + name, bytes);
    ASSERT_TRUE(updates::recordStagedFiles(dir / "DataUpdates", {*store::describeFile(file)}));
  }

  TempDir dir;
  test::RecordingSink sink;
  RecordingNotice notice;

 private:
  fs::path workingDir_;
};

TEST_F(StartUpTest, StagedDataIsInPlaceBeforeTheStoreOpens) {
  dir.write("zorv.ini", "[DATAUPDATES]\nHasNewData2Move=1\n");
  dir.write("data/mdix.dat", "old store");
  stage("mdix.dat", "new store");
  bool newDataSeen = false;
  ASSERT_TRUE(startUp(dir.path().string(), notice, [&] {
    // Runs inside openData, so it sees the folder just before the store opens: the new file is
    // already in place and the flag is already cleared to "0".
    newDataSeen = TempDir::read(dir / "data/mdix.dat") == "new store" && hasNewData() == "0";
  }));
  EXPECT_TRUE(newDataSeen);
  // getcwd reports the resolved path, so the expected side is canonicalized as well.
  EXPECT_EQ(fs::current_path(), fs::canonical(dir.path()));
  ASSERT_EQ(notice.shown.size(), 1u);
  EXPECT_EQ(notice.shown[0],
            "New data identified.\n Please wait a few seconds while new data is transfered to "
            "correct location.");
  EXPECT_EQ(notice.closed, 1);
  EXPECT_TRUE(sink.shown.empty());
}

TEST_F(StartUpTest, WithoutStagedDataTheStoreOpensAtOnce) {
  dir.write("zorv.ini", "[DATAUPDATES]\nHasNewData2Move=0\n");
  // A file in the staging folder is ignored while the flag is "0", so nothing is moved into data/.
  dir.write("DataUpdates/mdix.dat", "not announced");
  bool opened = false;
  ASSERT_TRUE(startUp(dir.path().string(), notice, [&] { opened = true; }));
  EXPECT_TRUE(opened);
  EXPECT_TRUE(notice.shown.empty());
  EXPECT_FALSE(fs::exists(dir / "data/mdix.dat"));
}

TEST_F(StartUpTest, AFailedMoveEndsTheStartWithBothMessagesAndTriesAgainNextTime) {
  dir.write("zorv.ini", "[DATAUPDATES]\nHasNewData2Move=1\n");
  stage("mdix.dat", "new store");
  // A directory sitting at data/mdix.dat makes the move of the staged file fail.
  dir.write("data/mdix.dat/occupied", "a folder where the file belongs");
  bool opened = false;
  EXPECT_FALSE(startUp(dir.path().string(), notice, [&] { opened = true; }));
  EXPECT_FALSE(opened);
  EXPECT_EQ(notice.closed, 1);
  ASSERT_EQ(sink.shown.size(), 2u);
  // The move's own error comes first, then the start-up message. The flag stays "1" and the staged
  // file stays where it is, so the next start tries the move again.
  EXPECT_EQ(sink.shown[0].text, "DataUpdates::moveNewData() - Couldn't move file - " +
                                    state().programDir + "DataUpdates/mdix.dat");
  EXPECT_EQ(sink.shown[1].text,
            "Error encountered while trying to move new data updates!\n\nProgram can not run "
            "until problem is fixed.  Please call technical support for help.");
  EXPECT_EQ(sink.shown[1].icon, Icon::Error);
  EXPECT_EQ(hasNewData(), "1");
  EXPECT_EQ(TempDir::read(dir / "DataUpdates/mdix.dat"), "new store");
}

}  // namespace
}  // namespace kes::server
