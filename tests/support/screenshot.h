// Screenshot programs: each writes PNGs of its windows for `make screenshots`.
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace kes::test {

// Writes `widget` (shown and laid out first) as NAME.png into $KES_SCREENSHOT_DIR
// (default "screenshots" in the working directory). Returns false when writing failed.
bool saveScreenshot(QWidget& widget, const QString& name);

// The program directory the screenshots read their data from: $KES_PROG_DIR, else the
// build's program directory (defined for screenshot programs by kes_add_screenshots).
inline QString screenshotProgDir() {
#ifdef KES_TEST_PROG_DIR
  return qEnvironmentVariable("KES_PROG_DIR", KES_TEST_PROG_DIR);
#else
  return qEnvironmentVariable("KES_PROG_DIR");
#endif
}

}  // namespace kes::test
