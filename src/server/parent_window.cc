#include "server/parent_window.h"

#include <QDialog>
#include <QGuiApplication>
#include <QWindow>
#include <string>

#include "settings/log.h"

namespace kes::server {
namespace {

// The caller's text goes into the log: keep it short and on one line.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 64)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint64_t parseParentWindow(std::string_view text) {
  if (text.empty()) return 0;
  constexpr std::string_view kPrefix = "x11:";
  uint64_t id = 0;
  bool valid = text.substr(0, kPrefix.size()) == kPrefix && text.size() > kPrefix.size() &&
               text.size() <= kPrefix.size() + 16;
  for (char c : valid ? text.substr(kPrefix.size()) : std::string_view()) {
    int digit = hexValue(c);
    if (digit < 0) valid = false;
    id = id * 16 + uint64_t(digit < 0 ? 0 : digit);
  }
  if (valid && id != 0) return id;
  logError("LookupService::parentWindow()", "Parent window \"" + printable(text) +
                                                "\" is not x11:<hex id>; the window has no owner");
  return 0;
}

void attachToParentWindow(QDialog& dialog, uint64_t windowId) {
  dialog.setWindowModality(Qt::WindowModal);
  // Only the X11 platform knows foreign windows; off-screen there is nothing to attach to.
  if (windowId == 0 || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QWindow* owner = QWindow::fromWinId(WId(windowId));
  if (!owner) return;
  static_cast<QObject*>(owner)->setParent(&dialog);  // deleted with the dialog
  dialog.winId();                                    // creates the dialog's own window handle
  dialog.windowHandle()->setTransientParent(owner);
}

}  // namespace kes::server
