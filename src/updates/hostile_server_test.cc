// Update servers that are broken or hostile (loopback, scripted answers): each case fails the
// session, leaves the installed data and the settings as they were and says why in the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "recording_sink.h"
#include "updates/data_updates.h"
#include "updates/testing/update_env.h"

namespace kes::updates {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::Answer;
using testing::TarEntry;
using testing::UpdateEnv;

// One data file; each case publishes it and then serves something other than the matching signed
// package.
const std::vector<TarEntry> kFiles = {{"mdix.dat", "new master"}};

// A snapshot of the settings an update would change, joined with '|' so that one comparison covers
// all three.
std::string settingsOf(const UpdateEnv& env) {
  return env.setting("HasNewData2Move") + "|" + env.setting("Last_PktID") + "|" +
         readIniString("MISC", "KES_PV", "", env.settings);
}

TEST(HostileServer, EveryFailureLeavesDataAndSettingsAlone) {
  struct Case {
    const char* what;
    std::function<std::string(UpdateEnv&)> serve;  // the manifest line
    std::string logged;
  } cases[] = {
      {"empty package",
       [](UpdateEnv& env) {
         // The package is published as usual, and its download is then answered with an empty
         // body.
         std::string line = env.publish("2013_3_002", "dir/pkg.tar.xz", kFiles);
         env.serve("dir/pkg.tar.xz", "");
         return line;
       },
       " *** the server sent an empty package"},
      {"slow drip",
       [](UpdateEnv& env) {
         // A one-second session limit is set against an answer that trickles in; the log must name
         // the time limit.
         env.setting("TimeLimitSeconds", "1");
         std::string line = env.publish("2013_3_002", "dir/pkg.tar.xz", kFiles, "", "", 1);
         env.serve("dir/pkg.tar.xz",
                   Answer{200, testing::makeTarXz(testing::withManifest(kFiles)), {}, 200, 2});
         return line;
       },
       " *** Error: time limit of 1 seconds reached - dir/pkg.tar.xz"},
      {"endless package",
       [](UpdateEnv& env) {
         std::string line = env.publish("2013_3_002", "dir/pkg.tar.xz", kFiles, "", "", 300);
         // The log must report the package as too large, so the client stops reading before the
         // body ends.
         env.serve("dir/pkg.tar.xz", Answer{200, "", {}, 0, 1, uint64_t(1e15)});
         return line;
       },
       " *** Error: file too large - dir/pkg.tar.xz (more than 375808 bytes)"},
      {"package without a manifest",
       [](UpdateEnv& env) {
         std::string line = env.publish("2013_3_002", "dir/pkg.tar.xz", kFiles);
         // The package is signed but built from kFiles without withManifest, so it carries no
         // datafiles.manifest.
         env.serveSigned("dir/pkg.tar.xz", testing::makeTarXz(kFiles), "2013_3_002");
         return line;
       },
       " *** package without its datafiles.manifest"},
      {"file unlike its manifest entry",
       [](UpdateEnv& env) {
         std::string line = env.publish("2013_3_002", "dir/pkg.tar.xz", kFiles);
         std::vector<TarEntry> entries = testing::withManifest(kFiles);
         // The case of two letters changes after the manifest is built, so the file no longer
         // matches its manifest entry while the package is still signed.
         entries[0].data = "new mastER";
         env.serveSigned("dir/pkg.tar.xz", testing::makeTarXz(entries), "2013_3_002");
         return line;
       },
       " *** file differs from the package's manifest: mdix.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kes::test::RecordingSink sink;
    UpdateEnv env;
    // An installed file and a KES_PV value give the session something it must leave untouched.
    env.dir.write("data/mdix.dat", "installed master");
    writeIniString("MISC", "KES_PV", "2013.3.001", env.settings);
    env.manifest({c.serve(env)});
    // The snapshot is taken after the case has run its setup, so only what the session itself
    // changes is compared.
    const std::string before = settingsOf(env);
    DataUpdates client = env.client();
    ASSERT_TRUE(client.loadManifest());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.downloadAll());
    // The 20-second bound shows that slow or endless answers are cut off rather than waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_THAT(env.log(), HasSubstr(c.logged));
    EXPECT_FALSE(env.view.shows("Data Update Successful!"));
    EXPECT_EQ(settingsOf(env), before);
    EXPECT_EQ(kes::test::TempDir::read(env.dir / "data/mdix.dat"), "installed master");
    // Nothing is left in the staging area, and HasNewData2Move is held unchanged through the
    // snapshot.
    EXPECT_TRUE(env.stagedFiles().empty());
    ASSERT_TRUE(client.loadManifest());  // the genuine package is still offered
    EXPECT_EQ(client.items().size(), 1u);
  }
}

TEST(HostileServer, NothingIsDownloadedWithoutASignatureToCheckItWith) {
  UpdateEnv env;
  std::string line = env.publish("2013_3_002", "dir/pkg.tar.xz", kFiles);
  // Only the signature is missing; the loop below checks that the package path itself was never
  // requested.
  env.serve("dir/pkg.tar.xz.sig", "", 404);
  env.manifest({line});
  DataUpdates client = env.client();
  ASSERT_TRUE(client.loadManifest());
  EXPECT_FALSE(client.downloadAll());
  for (const auto& r : env.server.requests()) EXPECT_NE(r.path, "/halverndataupdates/dir/pkg.tar.xz");
}

// A package named like a data file that an earlier package staged cannot overwrite it: the
// download has a hidden name of its own.
TEST(HostileServer, PackageNamesNeverCollideWithStagedFiles) {
  UpdateEnv env;
  // The second package's download path ends in deletes.dat, the same name as a file that the first
  // package stages.
  env.manifest({env.publish("2013_3_002", "dir/a.tar.xz", {{"deletes.dat", "deleted codes"}}),
                env.publish("2013_3_003", "dir/deletes.dat", {{"other.dat", "other"}})});
  DataUpdates client = env.client();
  ASSERT_TRUE(client.loadManifest());
  ASSERT_TRUE(client.downloadAll());
  // Files from both packages are staged, and the first package's deletes.dat keeps its own
  // content.
  EXPECT_EQ(env.stagedFiles(), (std::vector<std::string>{"deletes.dat", "other.dat"}));
  EXPECT_EQ(kes::test::TempDir::read(env.staged("deletes.dat")), "deleted codes");
}

// What a session stopped part-way (killed, or the machine off) leaves is never installed, and
// the next session removes it.
TEST(HostileServer, AStoppedDownloadIsNeverInstalled) {
  UpdateEnv env;
  // These are the leftovers of an interrupted session: a partial download, a partial unpack
  // directory and an unverified file, with the move flag set.
  env.dir.write("DataUpdates/.download-x1Y2z3", "half a package");
  env.dir.write("DataUpdates/.unpack-a1B2c3/mdix.dat", "half a file");
  env.dir.write("DataUpdates/mdix.dat", "a file nobody verified");
  writeIniString("DATAUPDATES", "HasNewData2Move", "1", env.settings);
  // The move still reports success but installs none of them.
  ASSERT_TRUE(DataUpdates::moveNewData(env.settings));
  EXPECT_FALSE(fs::exists(env.dir / "data/mdix.dat"));
  EXPECT_FALSE(fs::exists(env.dir / "data/.download-x1Y2z3"));

  env.manifest({env.publish("2013_3_002", "dir/pkg.tar.xz", {{"i10_index.dat", "index"}})});
  DataUpdates client = env.client();
  ASSERT_TRUE(client.loadManifest());
  // Starting a new session is what removes the hidden leftovers from DataUpdates.
  ASSERT_TRUE(client.downloadAll());
  EXPECT_FALSE(fs::exists(env.dir / "DataUpdates/.download-x1Y2z3"));
  EXPECT_FALSE(fs::exists(env.dir / "DataUpdates/.unpack-a1B2c3"));
}

TEST(HostileServer, CancelStopsCleanlyInEveryStep) {
  // Cancel comes once during the second package's download and once while that package is being
  // extracted.
  for (bool whileUnpacking : {false, true}) {
    SCOPED_TRACE(whileUnpacking ? "while unpacking" : "while downloading");
    UpdateEnv env;
    env.manifest({env.publish("2013_3_002", "dir/a.tar.xz", {{"a.dat", "a"}}),
                  env.publish("2013_3_003", "dir/b.tar.xz", {{"b.dat", "b"}})});
    if (!whileUnpacking) {  // a slow download, so that it is under way when Cancel comes
      env.serve("dir/b.tar.xz",
                Answer{200, testing::makeTarXz(testing::withManifest({{"b.dat", "b"}})), {}, 50, 64});
    }
    const std::string trigger =
        whileUnpacking ? " Extracting data - " + env.staged("b.tar.xz").string() + " ..."
                       : "Retrieving - " + env.server.baseUrl() + kPathPrefix + "dir/b.tar.xz ...";
    // The view reports Cancel once the trigger line has been shown.
    env.view.cancelWhen = [&] { return env.view.shows(trigger); };
    DataUpdates client = env.client();
    ASSERT_TRUE(client.loadManifest());
    EXPECT_FALSE(client.downloadAll());
    EXPECT_TRUE(client.cancelled());
    ASSERT_TRUE(env.view.shows(trigger));
    EXPECT_EQ(env.view.lines.back(), " *** Data update cancelled by the user.");
    EXPECT_EQ(env.stagedFiles(), std::vector<std::string>{"a.dat"});  // b.dat not half staged
    // The session was cancelled, so the move flag is never set even though a.dat is staged.
    EXPECT_EQ(env.setting("HasNewData2Move"), "");
  }
}

}  // namespace
}  // namespace kes::updates
