/*
 * Tests the data manifest in three parts. The first formats a manifest, parses it back, and checks
 * that a set of malformed texts is refused. The second describes a folder, damages its files, and
 * compares what the size check and the content check report. The third merges two manifests and
 * checks that entries are replaced or added in name order.
 */
#include "store/data_manifest.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace kes::store {
namespace {

using kes::test::TempDir;

TEST(DataManifestTest, ReadsWhatItWritesAndRefusesDamagedText) {
  DataManifest manifest = {{"i10_index.dat", 12, 0xdeadbeef}, {"mdix.dat", 0, 0}};
  std::optional<DataManifest> read = parseDataManifest(formatDataManifest(manifest));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, manifest);
  // The source lists b.dat first, yet front() is a.dat, so parsing sorts by name. The text also
  // shows that CRLF line ends and a leading "#" line are accepted, and that the CRC "0000000b"
  // reads as 11.
  EXPECT_EQ(parseDataManifest("# comment\r\nb.dat\t1\t0000000a\r\na.dat\t2\t0000000b\r\n")->front(),
            (DataFileEntry{"a.dat", 2, 11}));

  // Each text breaks exactly one rule. The last one consists of two lines that are each valid, and
  // it is refused only because the name repeats.
  for (const char* damaged : {
           "a.dat\t1\n",                     // no CRC
           "a.dat 1 00000000\n",             // not tab-separated
           "a.dat\t-1\t00000000\n",          // negative size
           "a.dat\t1x\t00000000\n",          // not a number
           "a.dat\t1\t0000000\n",            // short CRC
           "a.dat\t1\t0000000g\n",           // not hex
           "../a.dat\t1\t00000000\n",        // not a plain name
           ".hidden\t1\t00000000\n",         // hidden
           "a.dat\t1\t00000000\na.dat\t2\t00000000\n",  // twice
       }) {
    EXPECT_FALSE(parseDataManifest(damaged)) << damaged;
  }
}

TEST(DataManifestTest, ChecksFindMissingCutAndFlippedFiles) {
  TempDir dir;
  dir.write("data/a.dat", "alpha");
  dir.write("data/b.dat", "bravo");
  dir.write("data/c.dat", "charlie");
  // The versions file and a hidden file are written so the folder holds five files; describeFolder
  // must list only the three .dat files.
  dir.write("data/dataversions.ini", "[DATA_VERSIONS]\n");
  dir.write("data/.hidden", "x");
  std::string error;
  std::optional<DataManifest> manifest = describeFolder(dir / "data", error);
  ASSERT_TRUE(manifest) << error;
  ASSERT_EQ(manifest->size(), 3u);
  EXPECT_TRUE(checkContents(dir / "data", *manifest).empty());

  // a.dat keeps its five bytes, so only checkContents can notice it; b.dat is cut to zero and
  // c.dat removed.
  dir.write("data/a.dat", "alphA");  // same size, other bytes
  dir.write("data/b.dat", "");
  std::filesystem::remove(dir / "data/c.dat");
  std::vector<DataFileProblem> sizes = checkSizes(dir / "data", *manifest);
  // Two size problems come back, b.dat and then c.dat, so results follow name order; a.dat is
  // absent because its size still matches.
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].name, "b.dat");
  EXPECT_EQ(sizes[0].what, "0 bytes, expected 5");
  EXPECT_EQ(sizes[1].what, "missing");
  std::vector<DataFileProblem> contents = checkContents(dir / "data", *manifest);
  // The content check reports all three files, with a.dat first.
  ASSERT_EQ(contents.size(), 3u);
  EXPECT_EQ(contents[0].name, "a.dat");
  EXPECT_EQ(contents[0].what, "content differs (damaged)");
}

TEST(DataManifestTest, MergeReplacesAndAddsEntries) {
  DataManifest into = {{"a.dat", 1, 1}, {"c.dat", 3, 3}};
  mergeDataManifest(into, {{"b.dat", 2, 2}, {"c.dat", 4, 4}});
  EXPECT_EQ(into, (DataManifest{{"a.dat", 1, 1}, {"b.dat", 2, 2}, {"c.dat", 4, 4}}));
}

}  // namespace
}  // namespace kes::store
