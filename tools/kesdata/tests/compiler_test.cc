// The compile never leaves a half-built data folder in place of a good one.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "pipeline/compiler.h"
#include "temp_dir.h"

namespace kesdata {
namespace {

namespace fs = std::filesystem;

size_t entriesIn(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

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

TEST(Compiler, ReplaceFolderSwapsAndRemovesTheOldOne) {
  kes::test::TempDir dir;
  for (bool hadOld : {true, false}) {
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
  EXPECT_TRUE(runStages(ctx, model, 10));
  EXPECT_EQ(ran, (std::vector<int>{5}));
  stages() = saved;
}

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
