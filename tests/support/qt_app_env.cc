/*
 * Sets up the process environment for a QApplication: the offscreen platform when there is no X11
 * or Wayland display and no platform is already set, and a per-user runtime directory when none is
 * set.
 */
#include "qt_app_env.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kes::test {

void prepareQtEnvironment() {
  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!hasDisplay && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("kes-runtime-" + std::to_string(getuid()))).string();
    std::filesystem::create_directories(dir);
    // Replace leaves only owner read, write and execute on the directory, whatever the umask gave.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
}

}  // namespace kes::test
