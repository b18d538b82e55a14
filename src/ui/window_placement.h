// Window position, size and active page kept in the preference file, applied to Qt windows.
#pragma once

#include <string_view>

class QWidget;
class QTabWidget;

namespace kes::ui {

// Moves `window` to the position stored under DIALOGS/name (nothing stored: left as is).
void restorePosition(QWidget& window, std::string_view name);
// Stores the window's frame rectangle under DIALOGS/name.
void savePosition(const QWidget& window, std::string_view name);

// Applies the CX/CY size of a resizing dialog's section (nothing stored: left as is).
void restoreSize(QWidget& window, unsigned resourceNumber);
void saveSize(const QWidget& window, unsigned resourceNumber);

// ACTIVEPAGES/name, clamped to the pages there are.
void restoreActivePage(QTabWidget& tabs, std::string_view name);
void saveActivePage(const QTabWidget& tabs, std::string_view name);

}  // namespace kes::ui
