/*
 * Tests the log line layout, appending to named and default log files under the program directory,
 * and the Abort, Retry and Ignore loop of openDataFile, seen through sinks that record or answer
 * the prompts.
 */
#include "settings/log.h"

#include <gtest/gtest.h>

#include "recording_sink.h"
#include "settings/data_file.h"
#include "settings/process_state.h"
#include "temp_dir.h"

namespace {

using kes::test::RecordingSink;
using kes::test::TempDir;

TEST(LogTest, LineHasTheFixedLayout) {
  std::tm t{};
  t.tm_year = 2011 - 1900;
  // tm_mon counts from 0, so 2 is March; tm_year counts from 1900.
  t.tm_mon = 2;
  t.tm_mday = 3;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(logTimestampOf(t), "<03/03/11 14:05:09>");
  EXPECT_EQ(formatLogLine(logTimestampOf(t), "TIndex::TIndex()", "Invalid Master Index handle!"),
            "<03/03/11 14:05:09>   TIndex::TIndex() - Invalid Master Index handle!\n");
  // Only the length is stable for the current time: "<", eight date characters, a blank, eight
  // time characters, ">".
  EXPECT_EQ(logTimestamp().size(), 19u);
}

TEST(LogTest, AppendsToTheNamedLogInTheProgramDirectory) {
  TempDir dir;
  kes::initProcessState(dir.path().string());
  logError("CCI::loadData()", "first", "cci.log");
  logError("CCI::loadData()", "second", "cci.log");
  logError("TIndex::TIndex()", "default", nullptr);
  std::string cci = TempDir::read(dir / "cci.log");
  EXPECT_NE(cci.find("   CCI::loadData() - first\n"), std::string::npos);
  EXPECT_NE(cci.find("   CCI::loadData() - second\n"), std::string::npos);
  // The log is opened for appending, so the second line follows the first instead of replacing it.
  EXPECT_LT(cci.find("first"), cci.find("second"));
  EXPECT_NE(TempDir::read(dir / "KesError.log").find("TIndex::TIndex() - default\n"),
            std::string::npos);
}

TEST(LogTest, UnopenableLogAsksAndIgnoreDropsTheLine) {
  TempDir dir;
  kes::initProcessState(dir.path().string());
  RecordingSink sink;
  logError("X::y()", "lost", "missing/sub.log");
  ASSERT_EQ(sink.shown.size(), 1u);
  // The prompt names the path resolved under the program directory, where the absent "missing"
  // folder makes the open fail.
  EXPECT_EQ(sink.shown[0].text, "Unable to open file: " + kes::programPath("missing/sub.log"));
}

TEST(DataFileTest, RetryIgnoreAndAbort) {
  TempDir dir;
  std::string missing = (dir / "none.dat").string();
  {
    RecordingSink sink;
    // Two retries then Ignore give three prompts, a null file and no quit request.
    sink.answers = {kes::Answer::Retry, kes::Answer::Retry, kes::Answer::Ignore};
    EXPECT_EQ(openDataFile(missing, "rb"), nullptr);
    ASSERT_EQ(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[0].text, "Unable to open file: " + missing);
    EXPECT_EQ(sink.shown[0].caption, "Error!");
    EXPECT_EQ(sink.shown[0].buttons, kes::Buttons::AbortRetryIgnore);
    EXPECT_TRUE(sink.quitRequests.empty());
  }
  {
    RecordingSink sink;
    sink.answers = {kes::Answer::Abort};
    EXPECT_EQ(openDataFile(missing, "rb"), nullptr);
    EXPECT_EQ(sink.quitRequests, std::vector<int>{-1});
  }
  {
    // Retry succeeds once the file appears.
    struct CreatingSink : kes::MessageSink {
      TempDir* dir;
      kes::Answer show(std::string_view, std::string_view, kes::Buttons, kes::Icon) override {
        // Creating the file while the prompt is shown makes the retried fopen succeed.
        dir->write("none.dat", "x");
        return kes::Answer::Retry;
      }
      void requestQuit(int) override {}
    } sink;
    sink.dir = &dir;
    kes::MessageSink* previous = kes::setMessageSink(&sink);
    EXPECT_NE(openDataFile(missing, "rb"), nullptr);
    // Restores the earlier sink so that nothing keeps pointing at this one after the block ends.
    kes::setMessageSink(previous);
  }
}

}  // namespace
