/*
 * End-to-end tests of DataUpdates against UpdateEnv's local HTTP server and temporary program
 * folder. They cover a full session up to moveNewData at the next start, each error status, and
 * packages that must be refused without leaving staged files. They also cover package naming,
 * signed versions files, stopping at the first failure, rejected addresses and paths, the server
 * base, and header filtering.
 */
#include "updates/data_updates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "recording_sink.h"
#include "updates/data_versions.h"
#include "updates/testing/update_env.h"

namespace kes::updates {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TarEntry;
using testing::UpdateEnv;

TEST(DataUpdatesSession, FullUpdateFromManifestToTheNextStart) {
  kes::test::RecordingSink sink;
  UpdateEnv env;
  // An existing data file that the staged one must replace at the next start.
  env.dir.write("data/mdix.dat", "old master");
  env.manifest({
      "// data sets of 2013",
      "2013_3_001^16^X^Installed^d^dir/old.tar.xz^^100",
      env.publish("2013_3_002", "dir/icd.tar.xz",
                  {{"mdix.dat", "new master"}, {"spelling.dat", "words"}}, "dir/icd-versions.txt",
                  "// versions\nDATA_VERSIONS^CPT^CPT 2013.3   \n", 300),
      env.publish("2013_3_003", "dir/index.tar.xz", {{"i10_index.dat", "index"}}, "", "", 600),
      "2013_3_004^17^X^Other edition^d^dir/x.tar.xz^^100",
  });
  DataUpdates client = env.client();
  ASSERT_TRUE(client.loadManifest());
  ASSERT_EQ(client.items().size(), 2u);
  // Weight 300 + 600 = 900.
  EXPECT_EQ(client.totalWeight(), 900);
  const std::string base = env.server.baseUrl() + kPathPrefix;
  EXPECT_EQ(env.view.lines,
            (std::vector<std::string>{"Starting manifest session ...",
                                      "Retrieving - " + base + "manifest_zorv.txt ...",
                                      " *** Status code:  200", " *** File found", "Successful!"}));

  ASSERT_TRUE(client.downloadAll());
  const std::string package = env.staged("icd.tar.xz").string();
  for (const std::string& line :
       {std::string("Starting data updates session ..."),
        std::string("Processing - Name 2013_3_002"), std::string(" *** Download complete"),
        " Extracting data - " + package + " ...", std::string(" *** Extraction successful!"),
        std::string(" *** Writing DataVersion entries"), std::string("Data Update Successful!"),
        "Retrieving - " + base + "dir/icd.tar.xz.sig ..."}) {
    EXPECT_TRUE(env.view.shows(line)) << line;
  }
  // Credits give 100/900 = 11, 300/900 = 33, 500/900 = 55 and 900/900 = 100. The test packages are
  // far smaller than their stated KB, so in-progress shares never change the shown percent.
  EXPECT_EQ(env.view.progress, (std::vector<int>{11, 33, 55, 100}));
  std::vector<std::string> staged = env.stagedFiles();
  EXPECT_EQ(std::set<std::string>(staged.begin(), staged.end()),
            (std::set<std::string>{"mdix.dat", "spelling.dat", "i10_index.dat"}));
  // The trailing spaces of the versions line are gone.
  EXPECT_EQ(readDataVersion("CPT", 60), "CPT 2013.3");
  EXPECT_EQ(env.setting("Last_PktID"), "2013_3_003");
  EXPECT_EQ(env.setting("HasNewData2Move"), "1");
  // The last item's id with underscores turned into dots.
  EXPECT_EQ(readIniString("MISC", "KES_PV", "", env.settings), "2013.3.003");
  EXPECT_THAT(env.log(),
              HasSubstr("   DataUpdates::downloadAll() - Processing - Name 2013_3_003\n"));
  EXPECT_THAT(env.log(),
              HasSubstr("DataUpdates::loadManifest() - -----------------------------\n"));

  // One kept-alive connection for the manifest and one for each package with its files.
  auto requests = env.server.requests();
  // Seven requests: 1 for the manifest, then signature, package, versions and versions signature
  // for the first item, and signature and package for the second.
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_EQ(env.server.connections(), 3);
  std::vector<int> connectionOf;
  for (const auto& r : requests) connectionOf.push_back(r.connection);
  EXPECT_EQ(connectionOf, (std::vector<int>{1, 2, 2, 2, 2, 3, 3}));
  for (const char* header :
       {"Accept: text/*\r\n", "User-Agent: ZORVDesktop\r\n", "SerNum: SN-0042\r\n"}) {
    // Request 3 is the first item's versions file, mid-session; the headers are the same on every
    // request.
    EXPECT_THAT(requests[3].rawHeaders, HasSubstr(header));
  }
  // A successful session opens no message box of its own.
  EXPECT_EQ(sink.shown.size(), 0u);

  // The next start.
  ASSERT_TRUE(hasNewDataToMove(env.settings));
  // Run as at the next start, with a fresh static call and only the settings path.
  ASSERT_TRUE(DataUpdates::moveNewData(env.settings));
  EXPECT_EQ(kes::test::TempDir::read(env.dir / "data/mdix.dat"), "new master");
  EXPECT_EQ(kes::test::TempDir::read(env.dir / "data/i10_index.dat"), "index");
  EXPECT_TRUE(env.stagedFiles().empty());
  EXPECT_FALSE(hasNewDataToMove(env.settings));
}

TEST(DataUpdatesSession, ServerAnswersThatStopTheSession) {
  struct Case {
    const char* what;
    int status;  // 0: nothing listens
    std::vector<std::string> headers;
    std::vector<std::string> shown;
    std::string logOnly;    // a line of the log file that the log box does not get
    std::string boxPrefix;  // the message box, when there is one
  } cases[] = {
      {"redirect",
       302,
       {"Location: http://127.0.0.1:1/elsewhere"},
       {" *** Status code:  302", " *** Error: Site was redirected."},
       " *** Error: HTTP/1.1 302 Found\r\n",
       "Your Data Update can not be initiated.\n\nNETWORK USERS:  Please alert your administrator "
       "to the failed Redirect error below:\n\nHTTP/1.1 302 Found\r\n"},
      {"moved", 301, {}, {" *** Status code:  301", " *** Error: Site was redirected."}, "", ""},
      {"password",
       401,
       {},
       {" *** Status code:  401", " *** Error: Access denied, invalid password."},
       "",
       ""},
      {"missing", 404, {}, {" *** Status code:  404", " *** Error: Object not found."}, "", ""},
      {"proxy",
       407,
       {"Proxy-Authenticate: Basic realm=\"corp\""},
       {" *** Status code:  407", " *** Error: Proxy Authentication Required."},
       "Proxy-Authenticate: Basic realm=\"corp\"",
       "Your Data Update can not be initiated.\n\nNETWORK USERS:  Please alert your administrator "
       "to the failed Proxy Authentication error below:\n\nHTTP/1.1 407"},
      {"server error",
       500,
       {},
       {" *** Status code:  500",
        " *** Error: Unhandled exeption - HTTP/1.1 500 Status\r\nContent-Length: 4\r\n\r\n"},
       "",
       ""},
      {"unreachable", 0, {}, {" *** Error: (7) - "}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kes::test::RecordingSink sink;
    UpdateEnv env;
    // Status 0 points the server setting at an unused loopback port.
    if (c.status == 0) {
      env.setting("ServerName",
                  "http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort()) + "/");
    } else {
      env.serve("manifest_zorv.txt", "body", c.status, c.headers);
    }
    DataUpdates client = env.client();
    EXPECT_FALSE(client.loadManifest());
    EXPECT_TRUE(client.items().empty());
    // Two lines, the session start and "Retrieving", come before the expected tail.
    ASSERT_GE(env.view.lines.size(), c.shown.size() + 2);
    std::vector<std::string> tail(env.view.lines.end() - c.shown.size(), env.view.lines.end());
    if (c.status == 0) {
      // The text after the error code comes from the connection library, so only the prefix is
      // compared.
      EXPECT_THAT(tail[0], ::testing::StartsWith(c.shown[0]));
    } else {
      EXPECT_EQ(tail, c.shown);
    }
    EXPECT_THAT(env.log(), HasSubstr(c.shown.back()));
    EXPECT_THAT(env.log(), Not(HasSubstr("Successful!")));
    if (!c.logOnly.empty()) {
      EXPECT_THAT(env.log(), HasSubstr(c.logOnly));
      // The raw headers go to the log file but never to the box.
      for (const std::string& l : env.view.lines) EXPECT_THAT(l, Not(HasSubstr(c.logOnly)));
    }
    // Only redirects and 407 open a box, and its text ends with the support phone sentence.
    if (c.status == 301 || c.status == 302 || c.status == 407) {
      ASSERT_EQ(sink.shown.size(), 1u);
      EXPECT_EQ(sink.shown[0].caption, kConnectionErrorCaption);
      EXPECT_THAT(sink.shown[0].text, ::testing::StartsWith(c.boxPrefix));
      EXPECT_THAT(sink.shown[0].text,
                  ::testing::EndsWith(std::string("required (") + kDefaultSupportPhone + ")."));
    } else {
      EXPECT_TRUE(sink.shown.empty());
    }
    if (c.status == 302) {  // the redirect is not followed
      EXPECT_EQ(env.server.requests().size(), 1u);
    }
  }
}

TEST(DataUpdatesSession, RefusedPackagesLeaveNothingBehind) {
  const std::vector<TarEntry> files = {{"mdix.dat", "new master"}};
  struct Case {
    const char* what;
    // Serves the package at dir/pkg.tar.xz and returns its manifest line.
    std::function<std::string(UpdateEnv&)> serve;
  } cases[] = {
      {"tampered package",
       [&](UpdateEnv& env) {
         // The line is published for the signed archive, but different archive bytes are then
         // served, so the hash no longer matches.
         std::string line = env.publish("2013_3_002", "dir/pkg.tar.xz", files);
         std::string bytes = testing::makeTarXz({{"mdix.dat", "evil master"}});
         env.serve("dir/pkg.tar.xz", bytes);
         return line;
       }},
      {"wrong key",
       [&](UpdateEnv& env) {
         // A newly generated key that did not sign the package.
         env.setting("PublicKey", generateKeyPair().publicKey);
         return env.publish("2013_3_002", "dir/pkg.tar.xz", files);
       }},
      {"no key configured",
       [&](UpdateEnv& env) {
         env.setting("PublicKey", "");
         return env.publish("2013_3_002", "dir/pkg.tar.xz", files);
       }},
      {"no signature",
       [&](UpdateEnv& env) {
         std::string line = env.publish("2013_3_002", "dir/pkg.tar.xz", files);
         // A 404 for the signature means the package itself is never fetched.
         env.serve("dir/pkg.tar.xz.sig", "", 404);
         return line;
       }},
      {"old package under a new name",
       [&](UpdateEnv& env) {
         // Signed for dir/old.tar.xz but served as dir/pkg.tar.xz, so the path bound in the
         // signature differs.
         env.publish("2013_3_002", "dir/old.tar.xz", files);
         env.serve("dir/pkg.tar.xz", testing::makeTarXz(files));
         env.serve("dir/pkg.tar.xz.sig",
                   testing::signBytes(testing::makeTarXz(files), "dir/old.tar.xz", "2013_3_002",
                                      env.key));
         return std::string("2013_3_002^16^X^n^d^dir/pkg.tar.xz^^300");
       }},
      {"old package offered as a new one",
       [&](UpdateEnv& env) {
         // Signed under id 2013_2_009 while the manifest offers it as 2013_3_002.
         env.publish("2013_2_009", "dir/pkg.tar.xz", files);
         return std::string("2013_3_002^16^X^n^d^dir/pkg.tar.xz^^300");
       }},
      {"traversal entry",
       [&](UpdateEnv& env) {
         // An entry whose path climbs above the staging folder.
         return env.publish("2013_3_002", "dir/pkg.tar.xz",
                            {{"mdix.dat", "x"}, {"../../escaped.dat", "x"}});
       }},
      {"symlink entry",
       [&](UpdateEnv& env) {
         return env.publish("2013_3_002", "dir/pkg.tar.xz",
                            {{"mdix.dat", "", TarEntry::Symlink, "/etc/passwd"}});
       }},
      {"oversized archive",
       [&](UpdateEnv& env) {
         // A limit of 1 MB against an entry of 1 MiB + 1 byte.
         env.setting("MaxUnpackedMB", "1");
         return env.publish("2013_3_002", "dir/pkg.tar.xz",
                            {{"mdix.dat", std::string((1 << 20) + 1, '\0')}});
       }},
      {"self-unpacking program",
       [&](UpdateEnv& env) {
         // The bytes are signed correctly, so the refusal comes from unpacking, not from the
         // signature check.
         env.serveSigned("dir/pkg.tar.xz", "MZ\x90\0 not an archive", "2013_3_002");
         return std::string("2013_3_002^16^X^n^d^dir/pkg.tar.xz^^300");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kes::test::RecordingSink sink;
    UpdateEnv env;
    env.manifest({c.serve(env)});
    DataUpdates client = env.client();
    ASSERT_TRUE(client.loadManifest());
    ASSERT_EQ(client.items().size(), 1u);
    EXPECT_FALSE(client.downloadAll());
    // Every refusal logs the same line naming the package's local path in the staging folder.
    EXPECT_TRUE(
        env.view.shows(" *** Error: extracting file - " + env.staged("pkg.tar.xz").string()));
    EXPECT_FALSE(env.view.shows("Data Update Successful!"));
    EXPECT_TRUE(env.stagedFiles().empty());  // nothing unpacked, the package deleted
    // Nothing may appear in the program folder or its parent.
    EXPECT_FALSE(fs::exists(env.dir / "escaped.dat"));
    EXPECT_FALSE(fs::exists(env.dir.path().parent_path() / "escaped.dat"));
    // The settings stay unwritten.
    EXPECT_EQ(env.setting("HasNewData2Move"), "");
    EXPECT_EQ(env.setting("Last_PktID"), "");
  }
}

TEST(DataUpdatesSession, PackageMayCarryTheNameOfAFileInside) {
  UpdateEnv env;
  // The download goes to a hidden temporary file, so a package named like a file inside it does
  // not collide with the unpacked file.
  env.manifest({env.publish("2013_3_002", "dir/mdix.dat", {{"mdix.dat", "master"}})});
  DataUpdates client = env.client();
  ASSERT_TRUE(client.loadManifest());
  ASSERT_TRUE(client.downloadAll());
  EXPECT_EQ(env.stagedFiles(), std::vector<std::string>{"mdix.dat"});
  EXPECT_EQ(kes::test::TempDir::read(env.staged("mdix.dat")), "master");
}

TEST(DataUpdatesSession, VersionsFileMustBeSignedForItsOwnPathAndPackage) {
  UpdateEnv env;
  std::string line = env.publish("2013_3_002", "dir/pkg.tar.xz", {{"mdix.dat", "m"}}, "dir/v.txt",
                                 "DATA_VERSIONS^CPT^CPT 2013.3\n");
  std::string replayed = "DATA_VERSIONS^CPT^CPT 2009\n";
  env.serve("dir/v.txt", replayed);
  // The replayed text is signed for another path, so the check bound to dir/v.txt fails.
  env.serve("dir/v.txt.sig", testing::signBytes(replayed, "dir/v-2009.txt", "2013_3_002", env.key));
  env.manifest({line});
  DataUpdates client = env.client();
  ASSERT_TRUE(client.loadManifest());
  EXPECT_FALSE(client.downloadAll());
  EXPECT_TRUE(env.view.shows(" *** Error: verifying data versions file - dir/v.txt"));
  EXPECT_FALSE(env.view.shows(" *** Writing DataVersion entries"));
  // "Unknown" shows that no version entry was written.
  EXPECT_EQ(readDataVersion("CPT", 60), "Unknown");
  EXPECT_EQ(env.setting("HasNewData2Move"), "");
}

TEST(DataUpdatesSession, StopsAtTheFirstFailedItem) {
  UpdateEnv env;
  // The middle item is never served, so it fails with a 404.
  env.manifest({env.publish("2013_3_002", "dir/a.tar.xz", {{"a.dat", "a"}}),
                "2013_3_003^16^X^Missing^d^dir/missing.tar.xz^^300",
                env.publish("2013_3_004", "dir/c.tar.xz", {{"c.dat", "c"}})});
  DataUpdates client = env.client();
  ASSERT_TRUE(client.loadManifest());
  EXPECT_FALSE(client.downloadAll());
  EXPECT_TRUE(env.view.shows(" *** Error: Object not found."));
  EXPECT_EQ(env.stagedFiles(), std::vector<std::string>{"a.dat"});  // earlier items stay staged
  // The item after the failure is never requested.
  for (const auto& r : env.server.requests()) EXPECT_NE(r.path, "/halverndataupdates/dir/c.tar.xz");
  EXPECT_EQ(env.setting("HasNewData2Move"), "");
  // The version key stays unwritten because not every item succeeded.
  EXPECT_EQ(readIniString("MISC", "KES_PV", "", env.settings), "");
}

TEST(DataUpdatesSession, RefusesAddressesAndPackagePathsItCannotUse) {
  // A null serverName keeps the default server, so only the package path is tested.
  struct Case {
    const char* serverName;
    const char* packagePath;
    std::string error;
  } cases[] = {
      {"ftp://127.0.0.1/updates/", "dir/p.tar.xz", " *** Error: URL does not begin with http://"},
      {"not an address", "dir/p.tar.xz", " *** Error: URL does not begin with http://"},
      {nullptr, "p.tar.xz", " *** Error: parsing source file - p.tar.xz"},
      {nullptr, "dir/../../p.tar.xz", " *** Error: parsing source file - dir/../../p.tar.xz"},
      {nullptr, "dir/", " *** Error: parsing source file - dir/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packagePath);
    UpdateEnv env;
    env.manifest({std::string("2013_3_002^16^X^n^d^") + c.packagePath + "^^3"});
    if (c.serverName) env.setting("ServerName", c.serverName);
    DataUpdates client = env.client();
    // Address errors appear while loading the manifest; package path errors only during
    // downloadAll.
    if (c.serverName) {
      EXPECT_FALSE(client.loadManifest());
    } else {
      ASSERT_TRUE(client.loadManifest());
      EXPECT_FALSE(client.downloadAll());
    }
    EXPECT_TRUE(env.view.shows(c.error));
    EXPECT_THAT(env.log(), HasSubstr(c.error));
  }
}

TEST(DataUpdatesSession, ServerBaseDefaultsAndGetsItsSlash) {
  UpdateEnv env;
  env.setting("ServerName", "http://127.0.0.1:9/updates");
  // The slash is added.
  EXPECT_EQ(env.client().serverBase(), "http://127.0.0.1:9/updates/");
  // Without a settings file, the default server applies.
  fs::remove(env.settings);
  EXPECT_EQ(env.client().serverBase(), kDefaultServerName);
}

TEST(DataUpdatesSession, InstallationIdentifierCannotAddHeaders) {
  UpdateEnv env;
  env.manifest({});
  DataUpdates client(env.view, "INST-7\r\nX-Evil: 1", kClientVariant, kProductVariant, "",
                     env.settings);
  ASSERT_TRUE(client.loadManifest());
  auto requests = env.server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The CR and LF are dropped, so the rest joins the SerNum value instead of starting a header of
  // its own.
  EXPECT_NE(requests[0].rawHeaders.find("SerNum: INST-7X-Evil: 1\r\n"), std::string::npos);
  EXPECT_EQ(requests[0].rawHeaders.find("\r\nX-Evil"), std::string::npos);
}

}  // namespace
}  // namespace kes::updates
