/*
 * Connects Qt widgets to the preference-file helpers in kes. It turns a widget's frame into a Rect
 * whose right and bottom edges lie one past the last pixel. A stored position, size or tab page is
 * applied only when the helpers return something usable.
 */
#include "ui/window_placement.h"

#include <QTabWidget>
#include <QWidget>

#include "settings/window_state.h"

namespace kes::ui {

void restorePosition(QWidget& window, std::string_view name) {
  const QRect frame = window.frameGeometry();
  // QRect::right() is left + width - 1, so adding 1 makes the edge exclusive: a 100-pixel-wide
  // frame at x = 10 gives left 10 and right 110.
  const Rect current{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
  const Rect wanted = kes::restoreWindowPosition(name, current);
  // No move happens when the restored rectangle equals the current one, for example when nothing
  // is stored and the current rectangle comes back.
  if (wanted != current) window.move(wanted.left, wanted.top);
}

void savePosition(const QWidget& window, std::string_view name) {
  const QRect frame = window.frameGeometry();
  kes::saveWindowPosition(name, {frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1});
}

void restoreSize(QWidget& window, unsigned resourceNumber) {
  // The size is applied only when a stored size exists.
  if (auto size = kes::restoreDialogSize(resourceNumber)) window.resize(size->cx, size->cy);
}

void saveSize(const QWidget& window, unsigned resourceNumber) {
  kes::saveDialogSize(resourceNumber, {window.width(), window.height()});
}

void restoreActivePage(QTabWidget& tabs, std::string_view name) {
  const int page = kes::restoreActivePage(name);
  // Negative or out-of-range indexes are ignored: with three tabs, a stored 5 leaves the current
  // page as it is.
  if (page >= 0 && page < tabs.count()) tabs.setCurrentIndex(page);
}

void saveActivePage(const QTabWidget& tabs, std::string_view name) {
  kes::saveActivePage(name, tabs.currentIndex());
}

}  // namespace kes::ui
