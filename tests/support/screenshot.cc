/*
 * Writes a widget's rendering as a PNG into the screenshot directory, creating the directory and
 * showing the widget first.
 */
#include "screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace kes::test {

bool saveScreenshot(QWidget& widget, const QString& name) {
  QString dir = qEnvironmentVariable("KES_SCREENSHOT_DIR", "screenshots");
  QDir().mkpath(dir);
  if (!widget.isVisible()) widget.show();
  // Lets pending show and layout events run so that grab() captures the laid-out widget.
  QApplication::processEvents();
  const QString file = QDir(dir).filePath(name + ".png");
  const bool ok = widget.grab().save(file, "PNG");
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write",
               qPrintable(file));
  return ok;
}

}  // namespace kes::test
