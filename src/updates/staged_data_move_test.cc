/*
 * Tests DataUpdates::moveNewData in a temporary program folder. SetUp points process state at that
 * folder and sets HasNewData2Move and DONTSHOW_EXITVERIFY to their pending values. Each test
 * stages files through recordStagedFiles so that they count as verified. It then checks the data
 * folder, the update log, the messages in sink.shown, and whether both settings were reset.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "recording_sink.h"
#include "settings/ini.h"
#include "settings/process_state.h"
#include "temp_dir.h"
#include "store/data_manifest.h"
#include "updates/data_updates.h"
#include "updates/staged_files.h"

namespace kes::updates {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class MoveNewDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "data");
    kes::initProcessState(dir.path().string() + "/");
    settings = kes::state().settingsPath;
    // Both settings start pending, so a test can see moveNewData reset them on success or leave
    // them on failure.
    writeIniString("DATAUPDATES", "HasNewData2Move", "1", settings);
    writeUserInt("MISC", "DONTSHOW_EXITVERIFY", 1, "");
  }
  std::string flag() const {
    return readIniString("DATAUPDATES", "HasNewData2Move", "0", settings);
  }
  std::string log() const { return kes::test::TempDir::read(dir / kUpdateLog); }
  // A file staged by a verified package.
  void stage(const std::string& name, const std::string& bytes) {
    // The entry is taken from the file just written, so the file matches its record unless a test
    // rewrites it later.
    auto file = dir.write("DataUpdates/" + name, bytes);
    // An ASSERT inside a void helper returns only from stage, not from the calling test.
    ASSERT_TRUE(recordStagedFiles(dir / "DataUpdates", {*kes::store::describeFile(file)}));
  }

  kes::test::RecordingSink sink;
  kes::test::TempDir dir;
  std::string settings;
};

// Only the exact text "1" counts as waiting. Look-alikes such as "11" or "1.0" do not, and a
// deleted settings file reads as not waiting.
TEST_F(MoveNewDataTest, FlagReadsOneOnlyForTheExactText) {
  struct Case {
    const char* value;
    bool waiting;
  } cases[] = {{"1", true},   {"0", false},   {"", false},
               {"11", false}, {"1.0", false}, {"yes", false}};
  for (const Case& c : cases) {
    writeIniString("DATAUPDATES", "HasNewData2Move", c.value, settings);
    EXPECT_EQ(hasNewDataToMove(settings), c.waiting) << c.value;
  }
  fs::remove(settings);
  EXPECT_FALSE(hasNewDataToMove(settings));
}

// Both the log and "old.log.bak" contain ".log" in their names, and the unpacking folder starts
// with '.'. All three must stay in the staging folder while the two staged data files move.
TEST_F(MoveNewDataTest, ReplacesDataFilesAndKeepsLogsAndHiddenFiles) {
  dir.write("data/mdix.dat", "old");
  stage("mdix.dat", "new");
  stage("spelling.dat", "words");
  dir.write("DataUpdates/DataUpdates.log", "log");
  dir.write("DataUpdates/old.log.bak", "kept");
  dir.write("DataUpdates/.unpack-x/part", "kept");
  ASSERT_TRUE(DataUpdates::moveNewData(settings));
  EXPECT_EQ(kes::test::TempDir::read(dir / "data/mdix.dat"), "new");
  EXPECT_EQ(kes::test::TempDir::read(dir / "data/spelling.dat"), "words");
  for (const char* kept : {"DataUpdates.log", "old.log.bak", ".unpack-x/part"}) {
    EXPECT_TRUE(fs::exists(dir / "DataUpdates" / kept)) << kept;
  }
  EXPECT_FALSE(fs::exists(dir / "data/DataUpdates.log"));
  EXPECT_EQ(flag(), "0");
  EXPECT_EQ(readUserInt("MISC", "DONTSHOW_EXITVERIFY", 1, ""), 0);
  // A successful move of staged files shows no message.
  EXPECT_TRUE(sink.shown.empty());
}

// An absent staging folder and an empty one both report "No files found." once. Both still count
// as success and reset the flag.
TEST_F(MoveNewDataTest, NothingStagedIsReportedAndClearsTheFlag) {
  for (bool folderExists : {false, true}) {
    SCOPED_TRACE(folderExists);
    sink.shown.clear();
    fs::remove_all(dir / "DataUpdates");
    if (folderExists) fs::create_directories(dir / "DataUpdates");
    writeIniString("DATAUPDATES", "HasNewData2Move", "1", settings);
    EXPECT_TRUE(DataUpdates::moveNewData(settings));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "DataUpdates::moveNewData() - No files found.");
    // The log line carries three spaces before the operation name and ends with a newline.
    EXPECT_THAT(log(), HasSubstr("   DataUpdates::moveNewData() - No files found.\n"));
    EXPECT_EQ(flag(), "0");
  }
}

// Names are moved in sorted order, so "a.dat" fails before "b.dat" is tried. The failure is shown
// and logged, after the log notes the failed delete.
TEST_F(MoveNewDataTest, AFileThatCannotBeReplacedStopsTheMoveAndKeepsTheFlag) {
  // A non-empty folder where the data file should go can be neither deleted nor replaced,
  // even by a privileged user.
  dir.write("data/a.dat/inside", "blocks");
  stage("a.dat", "new a");
  stage("b.dat", "new b");
  EXPECT_FALSE(DataUpdates::moveNewData(settings));
  const std::string staged = (dir / "DataUpdates/a.dat").string();
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].text, "DataUpdates::moveNewData() - Couldn't move file - " + staged);
  EXPECT_THAT(log(), HasSubstr("DataUpdates::moveNewData() - Couldn't delete file - " +
                               (dir / "data/a.dat").string() + "\n"));
  EXPECT_THAT(log(),
              HasSubstr("DataUpdates::moveNewData() - Couldn't move file - " + staged + "\n"));
  EXPECT_EQ(kes::test::TempDir::read(staged), "new a");
  EXPECT_FALSE(fs::exists(dir / "data/b.dat"));  // stopped at once
  // A failed move leaves both settings as SetUp set them.
  EXPECT_EQ(flag(), "1");
  EXPECT_EQ(readUserInt("MISC", "DONTSHOW_EXITVERIFY", 0, ""), 1);
}

// An empty folder can be removed, so the retry rename in the move succeeds.
TEST_F(MoveNewDataTest, AnEmptyFolderInTheWayIsDeletedFirst) {
  fs::create_directories(dir / "data/a.dat");
  stage("a.dat", "new a");
  EXPECT_TRUE(DataUpdates::moveNewData(settings));
  EXPECT_EQ(kes::test::TempDir::read(dir / "data/a.dat"), "new a");
}

// Only what a verified package staged is installed: a file left by anything else, or changed
// since it was staged, stays in the staging folder and the log says so.
TEST_F(MoveNewDataTest, TakesOnlyVerifiedFilesAndUpdatesTheDataManifest) {
  dir.write("data/mdix.dat", "old master");
  dir.write("data/spelling.dat", "old words");
  dir.write("data/i10_index.dat", "index");
  std::string error;
  // The data manifest starts out describing all three old files.
  ASSERT_TRUE(kes::store::writeDataManifest(dir / "data/datafiles.manifest",
                                            *kes::store::describeFolder(dir / "data", error)));
  stage("mdix.dat", "new master");
  stage("spelling.dat", "new words");
  // "new wordz" has the same length as the recorded "new words", so size alone would not reveal
  // the change. The file must still be rejected.
  dir.write("DataUpdates/spelling.dat", "new wordz");  // changed after it was verified
  dir.write("DataUpdates/deletes.dat", "never verified");
  ASSERT_TRUE(DataUpdates::moveNewData(settings));
  EXPECT_EQ(kes::test::TempDir::read(dir / "data/mdix.dat"), "new master");
  EXPECT_EQ(kes::test::TempDir::read(dir / "data/spelling.dat"), "old words");
  EXPECT_FALSE(fs::exists(dir / "data/deletes.dat"));
  for (const char* left : {"spelling.dat", "deletes.dat"}) {
    EXPECT_THAT(log(), HasSubstr("DataUpdates::moveNewData() - Not from a verified package, left "
                                 "in place - " + (dir / "DataUpdates" / left).string()));
  }
  EXPECT_FALSE(fs::exists(dir / "DataUpdates" / kStagedManifest));
  kes::store::DataManifest manifest;
  ASSERT_EQ(kes::store::readDataManifest(dir / "data/datafiles.manifest", manifest),
            kes::store::ManifestRead::Read);
  // Three entries remain. mdix.dat has its new entry, while spelling.dat and i10_index.dat keep
  // their old ones. checkContents finding no mismatch shows the manifest matches the folder as it
  // now is.
  EXPECT_EQ(manifest.size(), 3u);
  EXPECT_TRUE(kes::store::checkContents(dir / "data", manifest).empty());
  EXPECT_EQ(flag(), "0");
}

}  // namespace
}  // namespace kes::updates
