// Window positions, sizes and active property pages, kept in the preference file.
// Plain data in and out: the windows apply the results themselves.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kes {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int cx = 0, cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// DIALOGS/name = "left top right bottom".
void saveWindowPosition(std::string_view name, const Rect& screenRect);
// The rectangle the window should take: `current` moved so that its top-left corner is at the
// stored first two numbers when the stored third and fourth are both non-zero; else `current`.
Rect restoreWindowPosition(std::string_view name, const Rect& current);

// ACTIVEPAGES/name = index of the active page (default 0).
void saveActivePage(std::string_view name, int pageIndex);
int restoreActivePage(std::string_view name);

// A resizing dialog's section: its resource number in lower-case hexadecimal.
std::string resizingDialogSection(unsigned resourceNumber);
// CX and CY of the dialog's section; nothing unless both are non-zero.
std::optional<Size> restoreDialogSize(unsigned resourceNumber);
void saveDialogSize(unsigned resourceNumber, const Size& size);

}  // namespace kes
