/*
 * Stores window rectangles, active property-sheet pages and dialog sizes as keys in the preference
 * file (the empty user name), and reads them back. A position is four numbers in one text key. A
 * size is two integer keys under a section named by the dialog's resource number in hexadecimal.
 */
#include "settings/window_state.h"

#include <cstdio>
#include <string>

#include "settings/ini.h"
#include "settings/settings_keys.h"

namespace kes {

void saveWindowPosition(std::string_view name, const Rect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d %d", r.left, r.top, r.right, r.bottom);
  writeUserString(keys::kSectionDialogs, name, text, keys::kPreferenceUser);
}

Rect restoreWindowPosition(std::string_view name, const Rect& current) {
  std::string text = readUserString(keys::kSectionDialogs, name, keys::kWindowRectDefault,
                                    keys::kPreferenceUser);
  int left = 0, top = 0, right = 0, bottom = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d", &left, &top, &right, &bottom) != 4) return current;
  // The default "0 0 0 0" parses cleanly, so a zero right or bottom is what marks a position as
  // not stored.
  if (right == 0 || bottom == 0) return current;
  // Only the stored corner is used and the current size is kept: stored 100 200 900 700 with
  // current 10 20 410 320 gives 100 200 500 500.
  return Rect{left, top, left + current.width(), top + current.height()};
}

void saveActivePage(std::string_view name, int pageIndex) {
  writeUserInt(keys::kSectionActivePages, name, pageIndex, keys::kPreferenceUser);
}

int restoreActivePage(std::string_view name) {
  return readUserInt(keys::kSectionActivePages, name, 0, keys::kPreferenceUser);
}

std::string resizingDialogSection(unsigned resourceNumber) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", resourceNumber);
  return text;
}

std::optional<Size> restoreDialogSize(unsigned resourceNumber) {
  std::string section = resizingDialogSection(resourceNumber);
  int cx = readUserInt(section, keys::kDialogWidthKey, 0, keys::kPreferenceUser);
  int cy = readUserInt(section, keys::kDialogHeightKey, 0, keys::kPreferenceUser);
  if (cx == 0 || cy == 0) return std::nullopt;
  return Size{cx, cy};
}

void saveDialogSize(unsigned resourceNumber, const Size& size) {
  std::string section = resizingDialogSection(resourceNumber);
  writeUserInt(section, keys::kDialogWidthKey, size.cx, keys::kPreferenceUser);
  writeUserInt(section, keys::kDialogHeightKey, size.cy, keys::kPreferenceUser);
}

}  // namespace kes
