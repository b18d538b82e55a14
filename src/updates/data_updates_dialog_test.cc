/*
 * Tests the dialog halves against UpdateEnv, a local server with a settings file, while a
 * RecordingSink captures the message boxes. The cases are current data, a failed manifest, a
 * successful update that asks to restart, a failed download, and a client built from the process
 * state.
 */
#include "updates/data_updates_dialog.h"

#include <gtest/gtest.h>

#include "recording_sink.h"
#include "updates/testing/update_env.h"

namespace kes::updates {
namespace {

using testing::UpdateEnv;

TEST(DataUpdatesDialog, NoOfferedPackageMeansCurrentData) {
  kes::test::RecordingSink sink;
  UpdateEnv env;
  // The only line is one that parseManifest leaves out, so the manifest loads but offers nothing.
  env.manifest({"2013_3_001^16^X^Installed^d^dir/old.tar.xz^^100"});
  DataUpdates client = env.client();
  ManifestScreen screen = openDataUpdates(client, env.view);
  EXPECT_TRUE(screen.rows.empty());
  EXPECT_FALSE(screen.updateEnabled);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{kNoUpdates});
  // The blank line and then the no-updates line close the log.
  ASSERT_GE(env.view.lines.size(), 2u);
  EXPECT_EQ(env.view.lines[env.view.lines.size() - 2], "");
  EXPECT_EQ(env.view.lines.back(), " - No updates available at this time.");
  // The Update button does nothing without items.
  EXPECT_EQ(runDataUpdate(client, env.view), UpdateOutcome::Nothing);
}

TEST(DataUpdatesDialog, FailedManifestLeavesAnEmptyListWithoutMessage) {
  kes::test::RecordingSink sink;
  UpdateEnv env;  // no manifest on the server: 404
  DataUpdates client = env.client();
  ManifestScreen screen = openDataUpdates(client, env.view);
  EXPECT_TRUE(screen.rows.empty());
  EXPECT_FALSE(screen.updateEnabled);
  EXPECT_TRUE(sink.shown.empty());
  // The 404 reason reaches the log box even though no message box opens.
  EXPECT_TRUE(env.view.shows(" *** Error: Object not found."));
}

TEST(DataUpdatesDialog, UpdateDownloadsAndAsksToRestart) {
  kes::test::RecordingSink sink;
  UpdateEnv env;
  // publish signs and serves the package; the stated size of 4200 KB shows as the row's size.
  env.manifest({env.publish("2013_3_002", "dir/p.tar.xz", {{"mdix.dat", "m"}}, "", "", 4200)});
  DataUpdates client = env.client();
  ManifestScreen screen = openDataUpdates(client, env.view);
  ASSERT_EQ(screen.rows.size(), 1u);
  EXPECT_EQ(screen.rows[0].id, "2013_3_002");
  EXPECT_EQ(screen.rows[0].name, "Name 2013_3_002");
  EXPECT_EQ(screen.rows[0].description, "Description");
  EXPECT_EQ(screen.rows[0].size, "4200");
  EXPECT_TRUE(screen.updateEnabled);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{kUpdatesAvailable});

  EXPECT_EQ(runDataUpdate(client, env.view), UpdateOutcome::Staged);
  // The first line is the session start, because runDataUpdate cleared the manifest lines.
  EXPECT_EQ(env.view.lines.front(), "Starting data updates session ...");  // the box was emptied
  EXPECT_EQ(sink.texts().back(), kDownloadSucceeded);
  EXPECT_EQ(readUserInt("MISC", "DONTSHOW_EXITVERIFY", 0, ""), 1);
}

TEST(DataUpdatesDialog, FailedUpdateSaysSo) {
  kes::test::RecordingSink sink;
  UpdateEnv env;
  // The package is never served, so its signature fetch gets a 404 and the download fails.
  env.manifest({"2013_3_002^16^X^n^d^dir/gone.tar.xz^^1"});
  DataUpdates client = env.client();
  ASSERT_TRUE(openDataUpdates(client, env.view).updateEnabled);
  EXPECT_EQ(runDataUpdate(client, env.view), UpdateOutcome::Failed);
  EXPECT_EQ(sink.texts().back(), kDownloadFailed);
  // The exit verification setting is left unset after a failure.
  EXPECT_EQ(readUserInt("MISC", "DONTSHOW_EXITVERIFY", 0, ""), 0);
}

TEST(DataUpdatesDialog, ClientComesFromTheProcessState) {
  UpdateEnv env;
  env.setting("SerNum", "INST-7");
  writeIniString("MISC", "KES_PV", "2013.3.001", env.settings);
  // Reads the product version 2013.3.001 written to KES_PV above.
  kes::initProcessState(env.dir.path().string() + "/");  // reads the product version
  env.manifest({env.publish("2013_3_002", "dir/p.tar.xz", {{"m.dat", "m"}}),
                "2013_2_009^16^X^n^d^dir/q^^1"});
  auto client = makeDataUpdates(env.view);
  ASSERT_TRUE(client->loadManifest());
  EXPECT_EQ(client->items().size(), 1u);
  auto requests = env.server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The SerNum setting arrives in the header unchanged.
  EXPECT_NE(requests[0].rawHeaders.find("SerNum: INST-7\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kes::updates
