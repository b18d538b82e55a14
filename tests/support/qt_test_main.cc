// main() of window tests: a QApplication around the gtest run. gtest_discover_tests runs
// this program at build time without the test environment, so it prepares its own.
#include <QApplication>
#include <gtest/gtest.h>

#include "qt_app_env.h"

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
