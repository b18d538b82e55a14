// Environment for a QApplication in tests and screenshot programs: off-screen when there is
// no display, and a private runtime directory so Qt does not warn about it.
#pragma once

namespace kes::test {

// Call before constructing the QApplication.
void prepareQtEnvironment();

}  // namespace kes::test
