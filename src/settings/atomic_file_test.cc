/*
 * Checks atomic saves and the cleanup of stale temporaries. The first test kills a save mid-write,
 * confirms that the old file survives beside the dead child's temporary, then lets a later save
 * sweep that temporary away. The second lays out temporaries of an ended process, of this live one
 * and with foreign names, each at a set age, and checks which ones removeStaleTemporaries deletes.
 */
#include "settings/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/ini.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kes::test::TempDir;

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Sorted so that index 0 is the settings file: "zorv.ini" is a prefix of its temporaries and so
  // sorts first.
  std::sort(names.begin(), names.end());
  return names;
}

// A process id that belonged to a process which has ended.
pid_t endedProcess() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  // The child has been reaped by now, so signalling this id reports that no such process exists.
  return pid;
}

void age(const fs::path& file, std::chrono::seconds by) {
  // Stale-temporary cleanup judges age by the last write time, so moving that time back makes the
  // file look that much older.
  fs::last_write_time(file, fs::file_time_type::clock::now() - by);
}

// A settings write killed part-way (the process dies at its first byte past a file size limit)
// leaves its temporary file; the next save removes it.
TEST(AtomicFileTest, TheSaveAfterAKilledSaveRemovesItsTemporary) {
  TempDir dir;
  const std::string file = (dir / "zorv.ini").string();
  ASSERT_TRUE(writeIniString("MISC", "KES_PV", "2013", file));
  pid_t pid = ::fork();
  if (pid == 0) {
    // With the default action, passing the size limit kills the child with SIGXFSZ instead of
    // making the write fail, so the save stops midway.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit r{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &r);
    writeIniString("MISC", "NOTE", std::string(200, 'x'), file);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> left = filesIn(dir.path());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[1].starts_with("zorv.ini.tmp" + std::to_string(pid) + ".")) << left[1];
  EXPECT_EQ(readIniString("MISC", "KES_PV", "", file), "2013");

  // Thirty seconds is past the few-second grace and its writer has been reaped, so the next save
  // counts it as stale.
  age(dir / left[1], std::chrono::seconds(30));
  ASSERT_TRUE(writeIniString("MISC", "KES_PV", "2014", file));
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"zorv.ini"});
}

TEST(AtomicFileTest, OnlyTemporariesOfEndedOrAbandonedSavesAreRemoved) {
  const std::string ended = std::to_string(endedProcess());
  const std::string live = std::to_string(::getpid());
  struct Case {
    std::string name;
    std::chrono::seconds age;
    bool removed;
  } cases[] = {
      {"f.dat.tmp" + ended + ".3", std::chrono::seconds(60), true},
      {"f.dat.tmp" + ended + ".4", std::chrono::seconds(0), false},  // may be another host's
      {"f.dat.tmp" + live + ".5", std::chrono::seconds(60), false},  // still saving
      {"f.dat.tmp" + live + ".6", std::chrono::hours(2), true},      // abandoned
      {"f.dat.tmp" + ended, std::chrono::hours(2), false},           // not our naming
      {"f.dat.tmpx.1", std::chrono::hours(2), false},
      {"f.dat.bak", std::chrono::hours(2), false},
      {"g.dat.tmp" + ended + ".1", std::chrono::hours(2), false},  // another file's
  };
  TempDir dir;
  for (const Case& c : cases) age(dir.write(c.name, "partial"), c.age);
  kes::removeStaleTemporaries((dir / "f.dat").string());
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}

}  // namespace
