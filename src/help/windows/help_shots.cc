// Screenshots of the help window: a topic, and the search tab with its results.
#include <QApplication>
#include <QTabWidget>

#include "help/windows/help_window.h"
#include "qt_app_env.h"
#include "screenshot.h"

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  kes::help::HelpWindow window(
      kes::help::loadHelpBook(std::string(KES_TEST_SOURCE_ROOT) + "/help/"));
  bool ok = true;
  window.showTopic(117);
  ok &= kes::test::saveScreenshot(window, "help-bookmarks");
  window.showTopic(175);
  ok &= kes::test::saveScreenshot(window, "help-preferences-copy");
  window.findChild<QTabWidget*>()->setCurrentIndex(1);
  window.search("modifier");
  ok &= kes::test::saveScreenshot(window, "help-search");
  return ok ? 0 : 1;
}
