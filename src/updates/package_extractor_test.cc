/*
 * Tests extractPackage end to end on small tar.xz packages built in a temporary folder. The
 * ExtractTest fixture writes each package to pkg.tar.xz beside the DataUpdates staging folder.
 * extract adds a matching data manifest through withManifest, while extractRaw writes the entries
 * as given, so bad manifests can be fed in. Refusal cases check that staging stays empty; success
 * cases check the file contents and the returned manifest.
 */
#include "updates/package_extractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "temp_dir.h"
#include "updates/testing/package_fixture.h"

namespace kes::updates {
namespace {

namespace fs = std::filesystem;
using testing::TarEntry;

// Lists folders too, so an empty result also shows that the hidden scratch folder was removed.
std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class ExtractTest : public ::testing::Test {
 protected:
  // Each test starts with an empty staging folder inside the fixture's temporary folder.
  void SetUp() override { fs::create_directories(staging); }
  // A package of `entries` with their manifest.
  ExtractResult extract(const std::vector<TarEntry>& entries, ExtractLimits limits = {}) {
    return extractRaw(testing::withManifest(entries), limits);
  }
  ExtractResult extractRaw(const std::vector<TarEntry>& entries, ExtractLimits limits = {}) {
    auto archive = dir.write("pkg.tar.xz", testing::makeTarXz(entries));
    return extractPackage(archive, staging, limits);
  }
  kes::test::TempDir dir;
  fs::path staging = dir / "DataUpdates";
};

TEST_F(ExtractTest, UnpacksPlainFilesIntoTheStagingFolder) {
  // A file already staged under the same name must be replaced by the package's copy.
  dir.write("DataUpdates/mdix.dat", "old staged copy");
  // "./mdix.dat" is staged as "mdix.dat", and files counts the two data files but not the
  // manifest.
  ExtractResult r = extract({{"./mdix.dat", "new master"}, {"spelling.dat", "words"}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.files, 2u);
  EXPECT_EQ(namesIn(staging), (std::set<std::string>{"mdix.dat", "spelling.dat"}));
  EXPECT_EQ(kes::test::TempDir::read(staging / "mdix.dat"), "new master");
  ASSERT_EQ(r.manifest.size(), 2u);
  // The returned manifest entry must match the staged file as describeFile sees it.
  EXPECT_EQ(r.manifest[0], *kes::store::describeFile(staging / "mdix.dat"));
}

TEST_F(ExtractTest, RefusesFilesItsManifestDoesNotVouchFor) {
  const std::vector<TarEntry> files = {{"a.dat", "alpha"}, {"b.dat", "bravo"}};
  auto listing = [](std::vector<TarEntry> entries) { return testing::withManifest(entries); };
  std::vector<TarEntry> bytesChanged = listing(files);
  // Same size with one byte changed, so only the CRC can catch it.
  bytesChanged[0].data = "alphA";
  std::vector<TarEntry> sizeChanged = listing(files);
  sizeChanged[1].data = "bravo!";
  std::vector<TarEntry> unlisted = listing({files[0]});
  // b.dat is added to a package whose manifest lists only a.dat.
  unlisted.insert(unlisted.begin() + 1, files[1]);
  std::vector<TarEntry> missing = listing(files);
  // Drops b.dat while its manifest still lists it.
  missing.erase(missing.begin() + 1);
  struct Case {
    const char* what;
    std::vector<TarEntry> entries;
    std::string error;
  } cases[] = {
      {"no manifest", files, "package without its datafiles.manifest"},
      {"damaged manifest", {files[0], {"datafiles.manifest", "a.dat 5\n"}},
       "damaged datafiles.manifest"},
      {"other bytes", bytesChanged, "file differs from the package's manifest: a.dat"},
      {"other size", sizeChanged, "file differs from the package's manifest: b.dat"},
      {"unlisted file", unlisted, "file not in the package's manifest: b.dat"},
      {"listed file missing", missing, "file of the package's manifest missing: b.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExtractResult r = extractRaw(c.entries);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    // Every refusal, whatever its reason, leaves the staging folder empty.
    EXPECT_TRUE(namesIn(staging).empty());
  }
}

TEST_F(ExtractTest, ReportsProgressAndStopsWhenAsked) {
  auto archive = dir.write("pkg.tar.xz", testing::makeTarXz(testing::withManifest(
                                             {{"a.dat", std::string(3 << 20, 'a')}})));
  std::vector<double> shares;
  ExtractResult r = extractPackage(archive, staging, {}, [&](double share) {
    shares.push_back(share);
    return true;
  });
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_FALSE(shares.empty());
  // Shares are expected to rise and to end above 0.5 but not past 1.
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  EXPECT_GT(shares.back(), 0.5);
  EXPECT_LE(shares.back(), 1.0);

  fs::remove_all(staging);
  fs::create_directories(staging);
  // A handler that always refuses stops at the first block, and cancelled is set because the error
  // equals the cancel text.
  r = extractPackage(archive, staging, {}, [](double) { return false; });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(namesIn(staging).empty());
}

TEST_F(ExtractTest, StagingFolderMayBeReachedThroughALink) {
  fs::create_directory_symlink(staging, dir / "linked");
  auto archive =
      dir.write("pkg.tar.xz", testing::makeTarXz(testing::withManifest({{"a.dat", "a"}})));
  // This works because extractPackage resolves the scratch folder's real path before libarchive's
  // link check applies.
  ExtractResult r = extractPackage(archive, dir / "linked", {});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(kes::test::TempDir::read(staging / "a.dat"), "a");
}

TEST_F(ExtractTest, RefusesTheWholePackageForOneBadEntry) {
  const TarEntry good{"good.dat", "fine"};
  struct Case {
    const char* what;
    TarEntry bad;
  } cases[] = {
      {"traversal", {"../escaped.dat", "x"}},
      {"deep traversal", {"a/../../escaped.dat", "x"}},
      {"absolute", {(dir / "absolute.dat").string(), "x"}},
      {"symlink", {"link.dat", "", TarEntry::Symlink, "/etc/passwd"}},
      {"symlink inside", {"link.dat", "", TarEntry::Symlink, "good.dat"}},
      {"hard link", {"hard.dat", "", TarEntry::HardLink, "good.dat"}},
      {"device", {"null", "", TarEntry::CharDevice}},
      {"fifo", {"pipe", "", TarEntry::Fifo}},
      {"folder", {"sub", "", TarEntry::Directory}},
      {"file in a folder", {"sub/x.dat", "x"}},
      {"hidden", {".hidden", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The good entry comes first, so it is already unpacked in the scratch folder when the bad one
    // is met; it must still never reach staging.
    ExtractResult r = extract({good, c.bad});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(namesIn(staging).empty());
    // escaped.dat and absolute.dat would land in the fixture folder if a traversal or absolute
    // name got through.
    EXPECT_FALSE(fs::exists(dir / "escaped.dat"));
    EXPECT_FALSE(fs::exists(dir / "absolute.dat"));
  }
}

TEST_F(ExtractTest, EnforcesTheSizeLimits) {
  const std::string mb(1 << 20, '\0');
  struct Case {
    const char* what;
    std::vector<TarEntry> entries;
    ExtractLimits limits;
    bool ok;
  } cases[] = {
      {"entry at the limit", {{"a.dat", mb}}, {1 << 20, 2 << 20, 10}, true},
      {"entry over the limit", {{"a.dat", mb + "x"}}, {1 << 20, 2 << 20, 10}, false},
      {"total over the limit",
       {{"a.dat", mb}, {"b.dat", mb}, {"c.dat", "x"}},
       {1 << 20, 2 << 20, 10},
       false},
      {"too many entries", {{"a.dat", "1"}, {"b.dat", "2"}}, {100, 100, 1}, false},
  };
  // Limits read {maxEntryBytes, maxTotalBytes, maxEntries}. Exactly 1 MiB passes because only more
  // than the limit fails, while 1 MiB plus one byte does not. Two 1 MiB files plus one byte go
  // past the 2 MiB total. With maxEntries 1 the second entry is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExtractResult r = extract(c.entries, c.limits);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (!c.ok) {
      EXPECT_TRUE(namesIn(staging).empty());
    }
    // Reset between cases, so a successful case leaves nothing behind for the next case's check.
    fs::remove_all(staging);
    fs::create_directories(staging);
  }
}

TEST_F(ExtractTest, RefusesWhatIsNotAnArchive) {
  // Plain text is not a tar archive, so libarchive refuses it and nothing is staged.
  auto file = dir.write("pkg.tar.xz", "MZ this is a program, not an archive");
  ExtractResult r = extractPackage(file, staging, {});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(namesIn(staging).empty());
}

}  // namespace
}  // namespace kes::updates
