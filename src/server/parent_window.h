// The caller's window, named as the desktop portals name it: "x11:" and the X11 window id in
// hexadecimal. The lookup window is made modal over it.
#pragma once

#include <cstdint>
#include <string_view>

class QDialog;

namespace kes::server {

// The window id; 0 for "" and for every other form, which is logged and then ignored.
uint64_t parseParentWindow(std::string_view text);

// Makes `dialog` a modal window over the foreign window `windowId` (0: over no window).
void attachToParentWindow(QDialog& dialog, uint64_t windowId);

}  // namespace kes::server
