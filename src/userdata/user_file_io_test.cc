#include "userdata/user_file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <algorithm>
#include <functional>

#include "userdata/bookmark_store.h"
#include "userdata/sticky_note_store.h"
#include "userdata/testing/read_only_folder.h"
#include "userdata/testing/userdata_fixture.h"

namespace kes::userdata {
namespace {

using test::UserDataTest;

class UserFileIoTest : public UserDataTest {
 protected:
  // Runs `save` in a child process that may write at most `limit` bytes to any file; with
  // `killed` the child dies at the write past the limit, otherwise that write fails.
  // Gives the child's wait status.
  int runLimited(rlim_t limit, bool killed, const std::function<int()>& save) {
    pid_t pid = ::fork();
    if (pid == 0) {
      std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
      rlimit r{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &r);
      ::_exit(save());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }

  std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(UserFileIoTest, ReplacesTheWholeFileAndKeepsItsAccessRights) {
  const std::string path = dir.write("f.dat", "old content that is longer").string();
  ::chmod(path.c_str(), 0640);
  EXPECT_EQ(replaceFile(path, "new"), ReplaceResult::Ok);
  EXPECT_EQ(*readFileBytes(path), "new");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(filesIn(dir.path().string()), std::vector<std::string>{"f.dat"});
  EXPECT_FALSE(readFileBytes((dir / "missing").string()).has_value());
  EXPECT_EQ(replaceFile((dir / "no/such/dir/f").string(), "x"), ReplaceResult::CannotCreate);
}

// A save cut short (the process killed while writing, or a write that fails) leaves the old
// bookmark file whole.
TEST_F(UserFileIoTest, InterruptedBookmarkSaveLeavesTheOldFile) {
  std::filesystem::create_directories(file("userdata/SINGLEUSER"));
  const std::string path = file("userdata/SINGLEUSER/bookmark.dat");
  const std::string old = encodeBookmarks({{"99213", "visit", "E/M"}});
  dir.write("userdata/SINGLEUSER/bookmark.dat", old);

  for (bool killed : {true, false}) {
    int status = runLimited(4096, killed, [&] {
      kes::test::RecordingSink childSink;
      MBookMark store(path, std::nullopt);
      for (int i = 0; i < 2000; ++i)
        store.list(BM_PERSONAL).push_back({"99213", std::string(100, 'x'), "c"});
      bool saved = store.Save();
      bool told = childSink.texts() == std::vector<std::string>{"System Error saving bookmarks"};
      return !saved && told ? 7 : 1;
    });
    if (killed) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 7) << "the failed write must be reported";
    }
    EXPECT_EQ(*readFileBytes(path), old) << (killed ? "killed" : "failed write");
  }
  // The failed write cleans up after itself; the killed one may leave its temporary file,
  // never a cut bookmark file.
  for (const auto& name : filesIn(file("userdata/SINGLEUSER")))
    EXPECT_TRUE(name == "bookmark.dat" || name.find(".tmp") != std::string::npos) << name;
}

// A sticky-note save that fails (a full disk, a read-only folder) keeps the new note in the
// store, says so, and leaves both files as they were: the map never names a note the master
// lacks. On the full disk the master's temporary file is written and the map's fails, so a
// save that renamed what it had written would show here.
TEST_F(UserFileIoTest, AFailedStickyNoteSaveKeepsTheNoteAndBothFiles) {
  const std::string folder = file("userdata/SINGLEUSER");
  std::filesystem::create_directories(folder);
  {
    StickyNoteStore first(folder, false, DescribeCode());
    ASSERT_TRUE(first.addNoteToCode("99213", "n", "t", "NONE"));
  }
  const std::string master = folder + "/stickynotesmaster.dat";
  const std::string map = folder + "/stickynotesmap.dat";
  const std::string masterBefore = *readFileBytes(master), mapBefore = *readFileBytes(map);

  // Adds note 2 for 600 codes (a map of about 6 kB, a master of a few dozen bytes); 7 when the
  // save failed, the note stayed in the store and `message` was shown once.
  auto addNote = [&](const std::string& message) {
    kes::test::RecordingSink childSink;
    StickyNoteStore store(folder, false, DescribeCode());
    store.load();
    for (int c = 0; c < 600; ++c) store.assign(std::to_string(10000 + c), "2");
    bool saved = store.addNoteToCode("99214", "new", "kept", "NONE").has_value();
    bool kept = store.findNote("2") && store.findNote("2")->text == "kept";
    bool told = childSink.shown.size() == 1 && childSink.shown[0].text.rfind(message, 0) == 0 &&
                childSink.shown[0].icon == Icon::Error;
    return !saved && kept && told ? 7 : 1;
  };

  int fullDisk = runLimited(4096, false, [&] { return addNote(std::string(kNoteSaveFailedText)); });
  ASSERT_TRUE(WIFEXITED(fullDisk));
  EXPECT_EQ(WEXITSTATUS(fullDisk), 7) << "full disk";
  EXPECT_EQ(*readFileBytes(master), masterBefore);
  EXPECT_EQ(*readFileBytes(map), mapBefore);

  {
    test::ReadOnlyFolder readOnly(folder);
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a read-only folder here";
    EXPECT_EQ(addNote("Unable to open file: " + master), 7) << "read-only folder";
  }
  EXPECT_EQ(*readFileBytes(master), masterBefore);
  EXPECT_EQ(*readFileBytes(map), mapBefore);
  EXPECT_EQ(filesIn(folder),
            (std::vector<std::string>{"stickynotesmap.dat", "stickynotesmaster.dat"}));
}

TEST_F(UserFileIoTest, AskingReplaceRetriesIgnoresOrAborts) {
  const std::string path = (dir / "no/such/dir/f").string();
  sink.answers = {Answer::Retry, Answer::Retry, Answer::Ignore};
  EXPECT_EQ(replaceFileAsking(path, "x"), ReplaceResult::CannotCreate);
  EXPECT_EQ(sink.shown.size(), 3u);
  EXPECT_TRUE(sink.quitRequests.empty());

  sink.shown.clear();
  sink.answers = {Answer::Abort};
  EXPECT_EQ(replaceFileAsking(path, "x"), ReplaceResult::CannotCreate);
  EXPECT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.quitRequests, std::vector<int>{-1});

  sink.shown.clear();
  EXPECT_EQ(replaceFileAsking((dir / "ok").string(), "x"), ReplaceResult::Ok);
  EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
}  // namespace kes::userdata
