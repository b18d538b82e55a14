/*
 * Tests that initProcessState derives its paths and defaults from a temporary folder, and takes
 * the product version from the settings file there.
 */
#include "settings/process_state.h"

#include <gtest/gtest.h>

#include "settings/settings_keys.h"
#include "temp_dir.h"

namespace {

using kes::test::TempDir;

TEST(ProcessStateTest, WithoutSettingsFileEverythingHasItsDefault) {
  TempDir dir;
  kes::initProcessState(dir.path().string());
  const auto& s = kes::state();
  EXPECT_EQ(s.programDir, dir.path().string() + "/");
  EXPECT_EQ(s.settingsPath, s.programDir + "zorv.ini");
  EXPECT_EQ(s.helpPath, s.programDir + "help/");
  EXPECT_EQ(s.currentUser, "SINGLEUSER");
  EXPECT_EQ(s.productVersion, "");
  EXPECT_FALSE(s.networkInstall);  // the test folder is local
  EXPECT_EQ(s.networkFeatureMask, 0x7FFu);
  EXPECT_EQ(kes::readSetting(kes::keys::kHasNewData2Move), "0");
  EXPECT_EQ(kes::readSetting(kes::keys::kShowDataUpdatesButton), "1");
  EXPECT_EQ(kes::programPath("data/mdix.idx"), s.programDir + "data/mdix.idx");
}

TEST(ProcessStateTest, ProductVersionComesFromTheSettingsFile) {
  TempDir dir;
  dir.write("zorv.ini", "[MISC]\nKES_PV=2012.1\n");
  // Normalization removes the trailing '/./', so programDir still ends in exactly one '/'.
  kes::initProcessState(dir.path().string() + "/./");
  EXPECT_EQ(kes::state().programDir, dir.path().string() + "/");
  EXPECT_EQ(kes::state().productVersion, "Version 2012.1");
}

TEST(ProcessStateTest, LocalFileSystemsAreNotNetworkInstalls) {
  // /proc is a local pseudo file system, and a missing directory fails statfs, so both report
  // false.
  EXPECT_FALSE(kes::isNetworkFileSystem("/proc"));
  EXPECT_FALSE(kes::isNetworkFileSystem("/no/such/dir"));
}

}  // namespace
