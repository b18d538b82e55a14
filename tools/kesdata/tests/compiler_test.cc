// The compile never leaves a half-built data folder in place of a good one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pipeline/compiler.h"
#include "store/data_manifest.h"
#include "temp_dir.h"

namespace kesdata {
namespace {

namespace fs = std::filesystem;

// Counts only the direct entries of `dir`, without recursing, so the tests can show that no extra
// sibling folder (such as the data.new- and data.old- folders planted below) is left beside the
// data folder.
size_t entriesIn(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// The sources folder is empty, so the compile fails. The old data folder must keep its file
// unchanged, and the temp directory must still hold just its two original entries. That means any
// work folder the compile made beside `data` was removed again.
TEST(Compiler, AFailedCompileLeavesTheOldFolderAndNoSibling) {
  kes::test::TempDir dir;
  dir.write("data/old.txt", "old");
  fs::create_directories(dir / "empty-sources");
  CompileOptions options;
  options.sources = dir / "empty-sources";
  options.outDir = dir / "data";
  Report report;
  EXPECT_FALSE(compileDataFolder(options, report));
  EXPECT_FALSE(report.errors().empty());
  EXPECT_EQ(kes::test::TempDir::read(dir / "data/old.txt"), "old");
  EXPECT_EQ(entriesIn(dir.path()), 2u);  // data and empty-sources only
}

// Runs twice: once with an existing data folder and once without. Each time replaceFolder must
// move staging into place and drop the old contents, leaving exactly one entry, so neither staging
// nor a copy of the old folder survives.
TEST(Compiler, ReplaceFolderSwapsAndRemovesTheOldOne) {
  kes::test::TempDir dir;
  for (bool hadOld : {true, false}) {
    // Resets what the previous pass left; on the first pass nothing exists yet, and remove_all on
    // a missing path just removes nothing.
    fs::remove_all(dir / "data");
    if (hadOld) dir.write("data/old.txt", "old");
    dir.write("staging/new.txt", "new");
    Report report;
    ASSERT_TRUE(replaceFolder(dir / "staging", dir / "data", report));
    EXPECT_EQ(kes::test::TempDir::read(dir / "data/new.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "data/old.txt"));
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "hadOld " << hadOld;
  }
}

// The stages are listed out of order (20, 10, 5). runStages must order them by number, run 5 and
// then 10, stop when 10 returns false, and record exactly one error naming that stage. stages() is
// a shared list, so it is copied first and put back at the end.
TEST(Compiler, StagesRunInOrderAndStopAtTheFirstFailure) {
  std::vector<Stage> saved = stages();
  std::vector<int> ran;
  stages() = {{"late", 20, [&](CompileContext&, CodeModel&) { ran.push_back(20); return true; }},
              {"fails", 10, [&](CompileContext&, CodeModel&) { ran.push_back(10); return false; }},
              {"early", 5, [&](CompileContext&, CodeModel&) { ran.push_back(5); return true; }}};
  Report report;
  CompileContext ctx;
  ctx.report = &report;
  CodeModel model;
  EXPECT_FALSE(runStages(ctx, model));
  EXPECT_EQ(ran, (std::vector<int>{5, 10}));
  ASSERT_EQ(report.errors().size(), 1u);
  EXPECT_EQ(report.errors()[0], "stage \"fails\" failed");
  ran.clear();
  // With a limit of 10, only stages numbered below it run, here just 5. No failing stage is
  // reached, so the call returns true.
  EXPECT_TRUE(runStages(ctx, model, 10));
  EXPECT_EQ(ran, (std::vector<int>{5}));
  stages() = saved;
}

// Runs a compile whose only stage writes `files` into the new folder (or fails when empty).
class FakeCompile : public ::testing::Test {
 protected:
  // stages() is one list for the whole process; putting the saved copy back keeps the fake stage
  // out of later tests.
  void TearDown() override { stages() = saved_; }

  // Replaces every registered stage with one stage numbered 1. That stage writes each name/bytes
  // pair into ctx.outDir and returns false when the list is empty, so compile({}) drives the
  // failure path. The sources point at the temp directory itself and the output at dir/data.
  bool compile(std::vector<std::pair<std::string, std::string>> files) {
    stages() = {{"fake", 1, [files](CompileContext& ctx, CodeModel&) {
                   for (const auto& [name, bytes] : files) {
                     std::ofstream(ctx.outDir / name, std::ios::binary) << bytes;
                   }
                   return !files.empty();
                 }}};
    CompileOptions options;
    options.sources = dir.path();
    options.outDir = dir / "data";
    return compileDataFolder(options, report);
  }

  // Forks a child that exits at once and waits for it, so the returned id belongs to a process
  // that has already ended. A folder name carrying it looks like the leftover of a stopped
  // compile.
  static pid_t endedProcess() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
  }

  kes::test::TempDir dir;
  Report report;
  // Copied when the fixture is built, before compile() overwrites the list, so TearDown can
  // restore the registered stages.
  std::vector<Stage> saved_ = stages();
};

// Both files are written, but the manifest must list only mdix.dat, with size 6 ("master" is six
// bytes). checkContents returning an empty list means the folder matches the manifest.
TEST_F(FakeCompile, TheFolderGetsAManifestOfItsFiles) {
  ASSERT_TRUE(compile({{"mdix.dat", "master"}, {"dataversions.ini", "[DATA_VERSIONS]\n"}}));
  kes::store::DataManifest manifest;
  ASSERT_EQ(kes::store::readDataManifest(dir / "data/datafiles.manifest", manifest),
            kes::store::ManifestRead::Read);
  ASSERT_EQ(manifest.size(), 1u);  // the versions file changes with every update
  EXPECT_EQ(manifest[0].name, "mdix.dat");
  EXPECT_EQ(manifest[0].size, 6u);
  EXPECT_TRUE(kes::store::checkContents(dir / "data", manifest).empty());
}

// Plants three leftovers. The first is a new folder named with an ended id, which must be removed.
// The second is a new folder named with the parent's id, a process that is surely running, so it
// counts as another compile at work and must stay. The third is an old folder of an ended id,
// which must be moved back as `data`.
TEST_F(FakeCompile, WhatAStoppedCompileLeftIsCleanedUp) {
  const std::string ended = std::to_string(endedProcess());
  const std::string running = std::to_string(::getppid());
  dir.write("data.new-" + ended + "/mdix.dat", std::string(1000, 'x'));
  dir.write("data.new-" + running + "/mdix.dat", "another compile at work");
  dir.write("data.old-" + ended + "/mdix.dat", "the installed data");  // stopped between renames
  // The empty list makes the fake stage fail, yet the cleanup and the restoring of the old folder
  // must still have happened.
  EXPECT_FALSE(compile({}));  // even a failed compile cleans up, and puts the old folder back
  EXPECT_EQ(kes::test::TempDir::read(dir / "data/mdix.dat"), "the installed data");
  EXPECT_FALSE(fs::exists(dir / ("data.new-" + ended)));
  EXPECT_FALSE(fs::exists(dir / ("data.old-" + ended)));
  EXPECT_TRUE(fs::exists(dir / ("data.new-" + running)));

  // Plants another ended-id leftover; a successful compile must remove it as well while installing
  // the new mdix.dat.
  dir.write("data.new-" + ended + "/mdix.dat", "left");
  ASSERT_TRUE(compile({{"mdix.dat", "new"}}));
  EXPECT_EQ(kes::test::TempDir::read(dir / "data/mdix.dat"), "new");
  EXPECT_FALSE(fs::exists(dir / ("data.new-" + ended)));
}

// A script tells a failed compile by its exit status and finds why on standard error.
TEST(CompilerProgram, ErrorsGoToStandardError) {
  kes::test::TempDir dir;
  fs::create_directories(dir / "no-sources");
  // Runs the built kesdata program through the shell with an empty sources folder, sending
  // standard output and standard error to separate files.
  const std::string command = std::string(KES_TEST_PROG_DIR) + "/kesdata --sources " +
                              (dir / "no-sources").string() + " --out " +
                              (dir / "data").string() + " >" + (dir / "out").string() + " 2>" +
                              (dir / "err").string();
  // std::system returns a wait status, so WIFEXITED and WEXITSTATUS are needed to read the exit
  // code 1 from it.
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = kes::test::TempDir::read(dir / "err");
  EXPECT_NE(err.find("kesdata: error: "), std::string::npos) << err;
  EXPECT_NE(err.find("kesdata: compile failed; data folder unchanged: "), std::string::npos);
  // Looking for "rror" matches both "error" and "Error", so no error text of either case reached
  // standard output.
  EXPECT_EQ(kes::test::TempDir::read(dir / "out").find("rror"), std::string::npos);
}

// Read counts add up per name: 3 plus the default of 1 gives 4, and an unknown name reads 0. All
// 201 rejections are counted, but only the first 200 texts are kept, each prefixed with the file
// name without its directory. print reports the one dropped rejection as "... and 1 more".
TEST(Report, CountsAndKeepsTheFirstRejections) {
  Report report;
  report.read("codes", 3);
  report.read("codes");
  report.wrote("lines", 7);
  for (size_t line = 1; line <= 201; ++line) report.reject("dir/source.txt", line, "bad");
  EXPECT_EQ(report.readCount("codes"), 4u);
  EXPECT_EQ(report.wroteCount("lines"), 7u);
  EXPECT_EQ(report.readCount("other"), 0u);
  EXPECT_EQ(report.rejectedCount(), 201u);
  ASSERT_EQ(report.rejections().size(), 200u);
  EXPECT_EQ(report.rejections()[0], "source.txt:1: bad");
  std::ostringstream out;
  report.print(out);
  EXPECT_NE(out.str().find("  codes: 4\n"), std::string::npos);
  EXPECT_NE(out.str().find("Rejected source lines: 201\n"), std::string::npos);
  EXPECT_NE(out.str().find("... and 1 more"), std::string::npos);
}

}  // namespace
}  // namespace kesdata
