/*
 * Tests the profile functions against real files in a temporary folder. It covers defaults for
 * anything missing, case-blind names, rewrites that keep other keys and comments, and cut line
 * breaks and long values. It also covers refusal to overwrite an unreadable file, profile integer
 * parsing, and user-file paths with their folder creation.
 */
#include "settings/ini.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "settings/process_state.h"
#include "temp_dir.h"

namespace {

using kes::test::TempDir;

TEST(IniTest, MissingFileSectionOrKeyGivesTheDefault) {
  TempDir dir;
  std::string file = (dir / "zorv.ini").string();
  EXPECT_EQ(readIniString("DATAUPDATES", "HasNewData2Move", "0", file), "0");
  EXPECT_EQ(readIniInt("SEARCH", "INCLUDES", 31, file), 31);
  dir.write("zorv.ini", "[MISC]\nKES_PV=2012\n");
  EXPECT_EQ(readIniString("OTHER", "KES_PV", "none", file), "none");
  EXPECT_EQ(readIniString("MISC", "TALLO_PV", "none", file), "none");
  EXPECT_EQ(readIniString("misc", "kes_pv", "none", file), "2012");  // names ignore case
}

TEST(IniTest, WritesKeepOtherKeysAndLeaveNoTemporaryFile) {
  TempDir dir;
  std::string file = dir.write("zorv.ini", "; kept comment\n[MISC]\nKES_PV=1\nnewinstall=1\n").string();
  EXPECT_TRUE(writeIniString("MISC", "KES_PV", "2013", file));
  EXPECT_TRUE(writeIniInt("SEARCH", "INCLUDES", -7, file));
  // Names match without regard to case, so this replaces the value written two lines up instead of
  // adding a key.
  EXPECT_TRUE(writeIniString("misc", "KES_PV", "2014", file));  // same key, other case
  EXPECT_EQ(readIniString("MISC", "KES_PV", "", file), "2014");
  EXPECT_EQ(readIniString("MISC", "newinstall", "", file), "1");
  EXPECT_EQ(readIniInt("SEARCH", "INCLUDES", 0, file), -7);
  std::string text = TempDir::read(file);
  EXPECT_NE(text.find("; kept comment"), std::string::npos);
  EXPECT_NE(text.find("INCLUDES=-7"), std::string::npos);
  // Only the settings file may remain, because each save renamed its temporary into place.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(IniTest, WriteCreatesTheFileAndCutsLineBreaks) {
  TempDir dir;
  std::string file = (dir / "new.ini").string();
  // The value is cut at the first line break, so "[B]" and "X=1" never reach the file as a section
  // and a key.
  EXPECT_TRUE(writeIniString("A", "K", "first\n[B]\nX=1", file));
  EXPECT_EQ(readIniString("A", "K", "", file), "first");
  EXPECT_EQ(readIniString("B", "X", "none", file), "none");
  // The missing folder reads as an empty file, but the temporary cannot be created there, so the
  // write reports failure.
  EXPECT_FALSE(writeIniString("A", "K", "v", (dir / "missing/dir.ini").string()));
}

// Run as another user where the test runs as root: root reads every file.
TEST(IniTest, AWriteNeverReplacesAFileItCannotRead) {
  TempDir dir;
  // The folder is open to all so that the unprivileged child can create a temporary; any failure
  // must then come from reading the file.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  const std::string file =
      dir.write("zorv.ini", "[MISC]\nKES_PV=2013\nnewinstall=1\n[SEARCH]\nINCLUDES=7\n").string();
  // Write-only rights: the file exists but only root can read it, so fopen fails with a permission
  // error rather than a missing-file error.
  std::filesystem::permissions(file, std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write);
  pid_t pid = ::fork();
  if (pid == 0) {
    // Exit code 3 marks a failed switch of user, kept apart from the 1 that means wrong behaviour.
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
    bool written = writeIniString("MISC", "KES_PV", "2014", file);
    bool defaulted = readIniString("MISC", "KES_PV", "none", file) == "none";
    ::_exit(!written && defaulted ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail and reads give their default";
  EXPECT_EQ(TempDir::read(file), "[MISC]\nKES_PV=2013\nnewinstall=1\n[SEARCH]\nINCLUDES=7\n");
}

TEST(IniTest, ReadsAtMost254Characters) {
  TempDir dir;
  std::string file = (dir / "long.ini").string();
  // The write stores all 300 characters; only reads cut, and they cut the default as well.
  ASSERT_TRUE(writeIniString("A", "K", std::string(300, 'x'), file));
  EXPECT_EQ(readIniString("A", "K", "", file).size(), 254u);
  EXPECT_EQ(readIniString("A", "MISSING", std::string(300, 'd'), file).size(), 254u);
}

TEST(IniTest, IntegersReadLikeProfileIntegers) {
  struct Case {
    const char* stored;
    int expected;
  } cases[] = {
      {"42", 42},   {"-3", -3},   {"+8", 8},         {"12abc", 12},
      {"abc", 0},   {" 7", 7},    {"2147483647", 2147483647},
      {"", 99},  // an empty value reads as missing
  };
  TempDir dir;
  std::string file = (dir / "ints.ini").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    dir.write("ints.ini", std::string("[S]\nK=") + c.stored + "\n");
    // An empty stored value reads as missing and gives 99; "12abc" stops at the first non-digit,
    // and "abc" has no digits and gives 0.
    EXPECT_EQ(readIniInt("S", "K", 99, file), c.expected);
  }
}

TEST(IniTest, UserFilesLiveUnderUserdataWhichIsCreated) {
  TempDir dir;
  kes::initProcessState(dir.path().string());
  std::string base = kes::state().programDir;
  EXPECT_EQ(userFilePath(""), base + "userdata/.dat");
  EXPECT_EQ(userFilePath("SINGLEUSER"), base + "userdata/SINGLEUSER/SINGLEUSER.dat");

  // Even a read creates the userdata folder, though the preference file does not exist yet.
  EXPECT_EQ(readUserInt("SEARCH", "DEFAULTINDEX", 3, ""), 3);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "userdata"));
  EXPECT_TRUE(writeUserInt("PREFERENCE", "OPTIONLENGTH", 2, ""));
  EXPECT_TRUE(writeUserString("PREFERENCE", "NAME", "x y", ""));
  EXPECT_EQ(readUserInt("PREFERENCE", "OPTIONLENGTH", 0, ""), 2);
  EXPECT_EQ(readUserString("PREFERENCE", "NAME", "", ""), "x y");
  EXPECT_NE(TempDir::read(dir / "userdata/.dat").find("OPTIONLENGTH=2"), std::string::npos);

  // The user's own folder belongs to the user-data tree; without it nothing is written.
  EXPECT_FALSE(writeUserString("DATAVERSION", "CCI", "1", "SINGLEUSER"));
  std::filesystem::create_directories(dir / "userdata/SINGLEUSER");
  // Once the user's folder exists, the temporary can be created beside the user file, so the same
  // write succeeds.
  EXPECT_TRUE(writeUserString("DATAVERSION", "CCI", "1", "SINGLEUSER"));
  EXPECT_EQ(readUserString("DATAVERSION", "CCI", "", "SINGLEUSER"), "1");
}

}  // namespace
