/*
 * Tests the publishing tool end to end, then its separate rules. In the first test a key pair is
 * written, a data folder is published into an output folder, and its manifest line is appended.
 * Only after that is the folder served to a simulated update client, which loads the manifest,
 * downloads, verifies and installs the package. The other tests cover three things: republishing
 * under the same identifier, refusing requests the client couldn't use, and the key file's
 * permissions. They also show how the versions text is built from an ini file.
 */
#include "publisher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "recording_sink.h"
#include "store/data_manifest.h"
#include "updates/data_versions.h"
#include "updates/testing/update_env.h"

namespace kespublish {
namespace {

namespace fs = std::filesystem;
using kes::test::TempDir;
using kes::updates::DataUpdates;
using kes::updates::testing::UpdateEnv;

// Offers every file the publisher wrote, as a static web server would.
void serveFolder(UpdateEnv& env, const fs::path& updateDir) {
  // Each regular file is served under its path relative to the output folder. generic_string gives
  // forward slashes on every platform, so the served names match package paths such as
  // "2013/icd.tar.xz".
  for (const auto& e : fs::recursive_directory_iterator(updateDir)) {
    if (e.is_regular_file()) {
      env.serve(fs::relative(e.path(), updateDir).generic_string(), TempDir::read(e.path()));
    }
  }
}

TEST(Publisher, PublishedDataReachesTheDataFolderOfAClient) {
  kes::test::RecordingSink sink;
  TempDir publisher;
  std::string error;
  // writeKeyPair returns the public key, or an empty string with `error` filled.
  const std::string publicKey = writeKeyPair(publisher / "secret.key", error);
  ASSERT_FALSE(publicKey.empty()) << error;
  // A large file, so the test checks that a sizeable packed file arrives byte for byte and
  // replaces the client's "old" copy.
  publisher.write("data/mdix.dat", std::string(100000, 'm'));
  publisher.write("data/spelling.dat", "words");
  publisher.write("data/dataversions.ini", "[DATA_VERSIONS]\nCPT=CPT 2013.3\nCCI_0=v19.1\n");
  // The folder's own datafiles.manifest is not among the packed files checked below. Yet the
  // client ends with a manifest listing exactly the two data files.
  publisher.write("data/datafiles.manifest", "# the compiler's\n");

  PublishRequest request;
  request.dataDir = publisher / "data";
  request.secretKey = readSecretKey(publisher / "secret.key");
  request.updateDir = publisher / "www";
  request.packagePath = "2013/icd.tar.xz";
  request.versionsPath = "2013/icd-versions.txt";
  request.id = "2013_3_002";
  request.name = "Quarterly update";
  request.description = "CPT and CCI";
  PublishResult result = publish(request);
  ASSERT_TRUE(result.ok) << result.error;
  // Neither dataversions.ini nor datafiles.manifest is reported as packed, only the two data
  // files.
  EXPECT_EQ(result.packedFiles, (std::vector<std::string>{"mdix.dat", "spelling.dat"}));
  // The line's caret-separated fields are identifier, 16, D, name, description, package path and
  // versions path. Only this prefix is fixed by the test; the fields after it are not checked.
  EXPECT_TRUE(result.manifestLine.starts_with(
      "2013_3_002^16^D^Quarterly update^CPT and CCI^2013/icd.tar.xz^2013/icd-versions.txt^"));
  // A comment line goes first, so the client must skip it while reading the manifest.
  ASSERT_TRUE(appendManifestLine(publisher / "www/manifest_zorv.txt", "// our updates", error));
  ASSERT_TRUE(appendManifestLine(publisher / "www/manifest_zorv.txt", result.manifestLine, error));

  UpdateEnv client;
  // The client checks signatures against the public key of the pair the package was signed with.
  client.setting("PublicKey", publicKey);
  // A stale data file, to show that installing overwrites it.
  client.dir.write("data/mdix.dat", "old");
  serveFolder(client, publisher / "www");
  DataUpdates updates = client.client();
  ASSERT_TRUE(updates.loadManifest());
  ASSERT_EQ(updates.items().size(), 1u);
  ASSERT_TRUE(updates.downloadAll());
  // The version from the published dataversions.ini is readable after the download and before the
  // files are moved.
  EXPECT_EQ(kes::updates::readDataVersion("CCI_0", 60), "v19.1");
  // Only after moveNewData do the new files appear in the client's data folder.
  ASSERT_TRUE(DataUpdates::moveNewData(client.settings));
  EXPECT_EQ(TempDir::read(client.dir / "data/mdix.dat"), std::string(100000, 'm'));
  EXPECT_EQ(TempDir::read(client.dir / "data/spelling.dat"), "words");
  kes::store::DataManifest installed;
  ASSERT_EQ(kes::store::readDataManifest(client.dir / "data/datafiles.manifest", installed),
            kes::store::ManifestRead::Read);
  EXPECT_EQ(installed.size(), 2u);
  // An empty result means every installed file matches the manifest.
  EXPECT_TRUE(kes::store::checkContents(client.dir / "data", installed).empty());
  // The whole update ran without any message reaching the recording sink.
  EXPECT_TRUE(sink.shown.empty());
}

// Publishing a package again (a corrected build under the same identifier) replaces its
// manifest line: the client offers and installs it once.
TEST(Publisher, PublishingAgainReplacesTheManifestLine) {
  TempDir dir;
  std::string error;
  const fs::path manifest = dir / "www/manifest_zorv.txt";
  ASSERT_TRUE(appendManifestLine(manifest, "// updates", error));
  // The later line for 2013_3_002 takes the place of this one in the file and keeps it ahead of
  // 2013_3_003, instead of going to the end.
  ASSERT_TRUE(appendManifestLine(manifest, "2013_3_002^16^D^first^d^2013/a.tar.xz^^10", error));
  ASSERT_TRUE(appendManifestLine(manifest, "2013_3_003^16^D^next^d^2013/b.tar.xz^^10", error));
  ASSERT_TRUE(appendManifestLine(manifest, "2013_3_002^16^D^again^d^2013/a.tar.xz^^12", error));
  // Lines are written with CRLF endings.
  EXPECT_EQ(TempDir::read(manifest),
            "// updates\r\n2013_3_002^16^D^again^d^2013/a.tar.xz^^12\r\n"
            "2013_3_003^16^D^next^d^2013/b.tar.xz^^10\r\n");
}

TEST(Publisher, RefusesRequestsTheClientCouldNotUse) {
  TempDir dir;
  std::string error;
  ASSERT_FALSE(writeKeyPair(dir / "secret.key", error).empty());
  dir.write("data/a.dat", "a");
  // The hidden file exists, so the hidden-file case fails for being hidden and not for being
  // missing.
  dir.write("data/.hidden", "h");
  PublishRequest good;
  good.dataDir = dir / "data";
  good.secretKey = readSecretKey(dir / "secret.key");
  good.updateDir = dir / "www";
  good.packagePath = "2013/a.tar.xz";
  good.id = "2013_3_002";
  struct Case {
    const char* what;
    std::function<void(PublishRequest&)> change;
  } cases[] = {
      {"identifier with a blank", [](PublishRequest& r) { r.id = "2013 3"; }},
      {"caret in the name", [](PublishRequest& r) { r.name = "a^b"; }},
      {"package path without folder", [](PublishRequest& r) { r.packagePath = "a.tar.xz"; }},
      {"package path two folders deep", [](PublishRequest& r) { r.packagePath = "a/b/c.tar.xz"; }},
      {"package path leaving the folder", [](PublishRequest& r) { r.packagePath = "../a.tar.xz"; }},
      {"absolute versions path", [](PublishRequest& r) { r.versionsPath = "/etc/v.txt"; }},
      {"versions without dataversions.ini",
       [](PublishRequest& r) { r.versionsPath = "2013/v.txt"; }},
      {"missing file", [](PublishRequest& r) { r.files = {"missing.dat"}; }},
      {"hidden file", [](PublishRequest& r) { r.files = {".hidden"}; }},
      {"the folder's manifest", [](PublishRequest& r) { r.files = {"datafiles.manifest"}; }},
      {"file outside the folder", [](PublishRequest& r) { r.files = {"../secret.key"}; }},
      {"public key instead of secret key", [&](PublishRequest& r) { r.secretKey = "AAAA"; }},
      {"no data folder", [&](PublishRequest& r) { r.dataDir = dir / "nothing"; }},
  };
  // The unchanged request must publish. Each case then changes one field of a copy, so a failure
  // can only come from that change.
  ASSERT_TRUE(publish(good).ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PublishRequest r = good;
    c.change(r);
    PublishResult result = publish(r);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
  }
}

TEST(Publisher, KeyFileIsPrivateAndNeverReplaced) {
  TempDir dir;
  std::string error;
  std::string publicKey = writeKeyPair(dir / "secret.key", error);
  ASSERT_FALSE(publicKey.empty());
  struct stat info {};
  ASSERT_EQ(stat((dir / "secret.key").c_str(), &info), 0);
  // Only the owner may read and write the secret key file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string secret = readSecretKey(dir / "secret.key");
  // A second call on an existing key file returns an empty key and leaves the file as it was.
  EXPECT_TRUE(writeKeyPair(dir / "secret.key", error).empty());
  EXPECT_EQ(readSecretKey(dir / "secret.key"), secret);

  using namespace kes::updates;
  // A signature made with the stored secret key verifies under the returned public key, proving
  // the two belong together.
  std::string sig = signFile(hashBytes("x"), "c", secret);
  EXPECT_EQ(verifyFile(sig, hashBytes("x"), "c", publicKey), SignatureCheck::Valid);
}

TEST(Publisher, VersionsFileListsEveryEntryInOrder) {
  TempDir dir;
  auto ini = dir.write("v.ini", "[DATA_VERSIONS]\nICD9=2012\nCPT=2013 Q3\n[OTHER]\nK=v\n");
  // Each entry becomes a "section^key^value" line in file order, across every section.
  EXPECT_EQ(versionsFileText(ini),
            "DATA_VERSIONS^ICD9^2012\nDATA_VERSIONS^CPT^2013 Q3\nOTHER^K^v\n");
  // A missing ini file yields empty text, not an error.
  EXPECT_EQ(versionsFileText(dir / "missing.ini"), "");
}

}  // namespace
}  // namespace kespublish
