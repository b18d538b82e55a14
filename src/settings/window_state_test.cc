/*
 * Tests the window-state helpers against the preference file in a fresh temporary program
 * directory. The tests write and read raw keys directly to check the stored format.
 */
#include "settings/window_state.h"

#include <gtest/gtest.h>

#include "settings/ini.h"
#include "settings/process_state.h"
#include "settings/settings_keys.h"
#include "temp_dir.h"

namespace {

using kes::Rect;
using kes::test::TempDir;

class WindowStateTest : public ::testing::Test {
 protected:
  // Each test points the process state at its own temporary folder, so stored keys start empty.
  void SetUp() override { kes::initProcessState(dir.path().string()); }
  TempDir dir;
};

TEST_F(WindowStateTest, RestoreMovesOnlyWhenRightAndBottomAreSet) {
  const Rect current{10, 20, 410, 320};
  struct Case {
    const char* stored;
    Rect expected;
  } cases[] = {
      {nullptr, current},                          // nothing stored
      {"100 200 0 0", current},                    // third number 0
      {"100 200 900 0", current},                  // fourth number 0
      {"100 200 900 700", {100, 200, 500, 500}},   // moved, size kept
      {"-5 -6 1 1", {-5, -6, 395, 294}},
      {"garbage", current},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // The cases share one key and run in order; the first case relies on nothing having been
    // written yet.
    if (c.stored) writeUserString("DIALOGS", "BASESEARCHDLG", c.stored, "");
    EXPECT_EQ(kes::restoreWindowPosition(kes::keys::kWindowBaseSearch, current), c.expected);
  }
}

TEST_F(WindowStateTest, SaveWritesTheRectangleAsFourNumbers) {
  kes::saveWindowPosition("INDEXRESULTS", Rect{1, -2, 300, 400});
  EXPECT_EQ(readUserString("DIALOGS", "INDEXRESULTS", "", ""), "1 -2 300 400");
  // Restoring keeps the 50 by 60 size of the current rectangle and moves it to (1, -2), giving
  // right 51 and bottom 58.
  EXPECT_EQ(kes::restoreWindowPosition("INDEXRESULTS", Rect{0, 0, 50, 60}), (Rect{1, -2, 51, 58}));
}

TEST_F(WindowStateTest, ActivePagesAndDialogSizes) {
  EXPECT_EQ(kes::restoreActivePage(kes::keys::kSheetCptUnbundles), 0);
  kes::saveActivePage(kes::keys::kSheetCptUnbundles, 3);
  EXPECT_EQ(kes::restoreActivePage("CPTUNBUNDLES"), 3);

  // 143 in hexadecimal is 8f, the section the size keys go under.
  EXPECT_EQ(kes::resizingDialogSection(143), "8f");
  EXPECT_EQ(kes::restoreDialogSize(143), std::nullopt);
  kes::saveDialogSize(143, {640, 480});
  EXPECT_EQ(readUserInt("8f", "CX", 0, ""), 640);
  EXPECT_EQ(kes::restoreDialogSize(143), (kes::Size{640, 480}));
  writeUserInt("8f", "CY", 0, "");
  EXPECT_EQ(kes::restoreDialogSize(143), std::nullopt);
}

}  // namespace
