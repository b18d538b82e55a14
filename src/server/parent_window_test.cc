/*
 * Checks parseParentWindow against a table of texts, both for the id it returns and for whether it
 * writes to KesError.log, and checks that a long text with a line break is logged as one short
 * line. Each test points the process state at a fresh temporary folder, so its log starts empty.
 */
#include "server/parent_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "settings/process_state.h"
#include "temp_dir.h"

namespace kes::server {
namespace {

TEST(ParentWindow, OnlyTheX11FormNamesAWindowAndOtherFormsAreLogged) {
  test::TempDir dir;
  initProcessState(dir.path().string());
  struct Case {
    const char* text;
    uint64_t id;
    bool logged;
  };
  const Case cases[] = {
      {"", 0, false},
      {"x11:1a2B", 0x1a2b, false},
      {"x11:ffffffffffffffff", 0xffffffffffffffffu, false},
      {"x11:", 0, true},
      {"x11:0", 0, true},
      {"x11:12g4", 0, true},
      {"x11:0x1a", 0, true},
      {"X11:1a", 0, true},
      {"x11:10000000000000000", 0, true},  // more than 64 bits
      {"wayland:4f2c9a", 0, true},
      {"12345", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The log's size before the call, so growth shows whether this one call logged; the empty text
    // returns 0 without logging.
    const std::string before = test::TempDir::read(dir / "KesError.log");
    EXPECT_EQ(parseParentWindow(c.text), c.id);
    EXPECT_EQ(test::TempDir::read(dir / "KesError.log").size() > before.size(), c.logged);
  }
}

TEST(ParentWindow, ALoggedFormStaysOnOneShortLine) {
  test::TempDir dir;
  initProcessState(dir.path().string());
  parseParentWindow("wayland:" + std::string(200, 'a') + "\nforged line");
  const std::string log = test::TempDir::read(dir / "KesError.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_LT(log.size(), 250u);
}

}  // namespace
}  // namespace kes::server
