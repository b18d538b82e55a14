// The kes program as a script runs it: exit status, standard output and standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "store/data_manifest.h"
#include "store/writer/master_store_writer.h"
#include "temp_dir.h"
#include "updates/testing/update_env.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using kes::test::TempDir;

// The result of one run: the exit status (-1 when the process did not exit normally) and the text
// it wrote to each stream.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs the built kes with --dir through the shell, sending both streams to files in a fresh
// directory that are read back before the directory is removed; args reach the shell unquoted, so
// they may carry redirections.
Outcome kes(const fs::path& programDir, const std::string& args) {
  TempDir output;
  const std::string command = std::string(KES_TEST_PROG_DIR) + "/kes --dir " +
                              programDir.string() + " " + args + " >" +
                              (output / "out").string() + " 2>" + (output / "err").string();
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, TempDir::read(output / "out"),
          TempDir::read(output / "err")};
}

// A data folder holding a master store of one code and its manifest.
void writeDataFolder(const fs::path& data, const std::string& description) {
  // One record for 99213 with the same description in three tab-separated fields; writeMasterStore
  // and describeFolder then give the folder its store files and manifest.
  kes::store::CodeRecords visit;
  visit.code = PackedCode::FromText("99213");
  visit.description = description + "\t" + description + "\t" + description;
  fs::create_directories(data);
  ASSERT_TRUE(kes::store::writeMasterStore({visit}, data).ok);
  std::string error;
  ASSERT_TRUE(kes::store::writeDataManifest(data / kes::store::kDataManifestName,
                                            *kes::store::describeFolder(data, error)));
}

TEST(KesProgram, EndsWithAMessageWhenTheDataCannotBeUsed) {
  TempDir dir;
  writeDataFolder(dir / "data", "Office visit");
  const std::string master = TempDir::read(dir / "data/mdix.dat");
  // The intact folder is checked first, so each failure below comes from the damage alone.
  Outcome intact = kes(dir.path(), "show 99213");
  EXPECT_EQ(intact.status, 0) << intact.err;
  EXPECT_THAT(intact.out, HasSubstr("Office visit"));

  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string said;
  } cases[] = {
      {"empty master data", [&] { dir.write("data/mdix.dat", ""); }, "cannot be opened"},
      {"missing master data", [&] { fs::remove(dir / "data/mdix.dat"); }, "cannot be opened"},
      {"cut file", [&] { dir.write("data/mdix.dat", master.substr(1)); },
       "the data folder is damaged or incomplete"},
      {"no data at all", [&] { fs::remove_all(dir / "data"); }, "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is rewritten before each case, because damage such as removing the data folder
    // would otherwise carry over.
    writeDataFolder(dir / "data", "Office visit");
    c.damage();
    Outcome r = kes(dir.path(), "show 99213");
    // Every damaged case ends with status 3 and empty standard output; only the message tells a
    // cut file from a missing one.
    EXPECT_EQ(r.status, 3);
    EXPECT_THAT(r.err, HasSubstr(c.said));
    EXPECT_EQ(r.out, "");
  }
}

TEST(KesProgram, CheckComparesEveryFileWithTheManifest) {
  TempDir dir;
  writeDataFolder(dir / "data", "Office visit");
  Outcome intact = kes(dir.path(), "check");
  EXPECT_EQ(intact.status, 0);
  // The three files are the ones the update test publishes (mdix_btree.idx, mdix.idx, mdix.dat);
  // the manifest does not count itself.
  EXPECT_THAT(intact.out, HasSubstr("3 data files intact"));

  std::string master = TempDir::read(dir / "data/mdix.dat");
  master[master.size() / 2] ^= 0x20;  // a flipped bit: same size, so only the check sees it
  dir.write("data/mdix.dat", master);
  // show still succeeds on the flipped file, so only check reports the damage, with status 1.
  EXPECT_EQ(kes(dir.path(), "show 99213").status, 0);
  Outcome damaged = kes(dir.path(), "check");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_THAT(damaged.err, HasSubstr("mdix.dat: content differs (damaged)"));
  EXPECT_THAT(damaged.out, HasSubstr("1 of 3 data files damaged or missing"));

  fs::remove(dir / "data" / kes::store::kDataManifestName);
  // Without the manifest, check has nothing to compare against and fails with 1.
  EXPECT_EQ(kes(dir.path(), "check").status, 1);
}

// An administrator's scheduled job: `kes update` stages the offered data, the next start of
// kes installs it before it reads anything.
TEST(KesProgram, UpdateStagesAndTheNextStartInstalls) {
  kes::updates::testing::UpdateEnv env;
  writeDataFolder(env.dir / "data", "Office visit");
  writeIniString("MISC", "KES_PV", "2013.3.001", env.settings);
  TempDir newData;
  writeDataFolder(newData / "data", "Office visit, established patient");
  std::vector<kes::updates::testing::TarEntry> files;
  for (const char* name : {"mdix_btree.idx", "mdix.idx", "mdix.dat"})
    files.push_back({name, TempDir::read(newData / "data" / name)});
  // The new store files are packed into one published package, listed in the manifest that update
  // reads.
  env.manifest({env.publish("2013_3_002", "dir/store.tar.xz", files)});

  Outcome update = kes(env.dir.path(), "update");
  EXPECT_EQ(update.status, 0) << update.err;
  EXPECT_THAT(update.out, HasSubstr("Data Update Successful!"));
  // Update only stages the data: the HasNewData2Move flag is set, and a second update finds
  // nothing more to offer.
  EXPECT_EQ(env.setting("HasNewData2Move"), "1");
  Outcome current = kes(env.dir.path(), "update");
  EXPECT_EQ(current.status, 0);
  EXPECT_THAT(current.out, HasSubstr("Data is current, no updates available at this time."));

  // The next data-reading start installs the staged store before show reads it and clears the
  // flag, and the installed folder passes check.
  Outcome show = kes(env.dir.path(), "show 99213");
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_THAT(show.out, HasSubstr("Office visit, established patient"));
  EXPECT_EQ(env.setting("HasNewData2Move"), "0");
  EXPECT_EQ(kes(env.dir.path(), "check").status, 0);

  // A manifest answered with 404 makes update fail with status 1, and the error reaches standard
  // output through the printing view.
  env.serve("manifest_zorv.txt", "", 404);
  Outcome failed = kes(env.dir.path(), "update");
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(failed.out, HasSubstr(" *** Error: Object not found."));
}

// Scripts run many queries through one process: one query a line of standard input, each
// query's result lines ended by an empty line (an empty query gives no lines).
TEST(KesProgram, SearchReadsOneQueryALineFromStandardInput) {
  const fs::path prog = KES_TEST_PROG_DIR;
  // Skipped when the build has not compiled the word-search data.
  if (!fs::exists(prog / "data/wordsearch.dat")) GTEST_SKIP() << "no compiled data";
  TempDir dir;
  // Three queries: the second is empty and the third ends in CRLF, whose carriage return the
  // reader strips.
  dir.write("queries", "crohns disease\n\nbells palsy\r\n");
  Outcome run = kes(prog, "search --mode 16 --cap 1 - <" + (dir / "queries").string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::StartsWith("PROCEED\nK50^"));
  // Each query's lines end with a newline and are followed by an empty line, and the empty query
  // adds only its own empty line, so three newlines come before the third query's PROCEED.
  EXPECT_THAT(run.out, HasSubstr("\n\n\nPROCEED\nG51^"));
  EXPECT_THAT(run.out, HasSubstr("\nG51.0^Bell's palsy"));
  EXPECT_THAT(run.out, ::testing::EndsWith(" \n\n"));
}

}  // namespace
