// zorv: the lookup server. `zorv -RegServer` registers it with the session bus, which starts it
// as `zorv -Embedding` when a program asks Kes.Application for a lookup; it ends when the last
// caller has released its lookup objects and locks.
#include <QApplication>
#include <QDBusConnection>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "server/command_line.h"
#include "server/lookup_service.h"
#include "server/registration.h"
#include "server/startup.h"
#include "server/startup_notice_window.h"
#include "settings/log.h"
#include "settings/message_sink.h"
#include "ui/qt_message_sink.h"

namespace {

using namespace kes::server;

std::string executablePath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

// Without a display the windows run off-screen (tests, `make run` on a server).
void useOffscreenWithoutDisplay() {
  auto isSet = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

bool offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// Message boxes where someone can answer them; off-screen they go to standard error.
std::unique_ptr<kes::ui::QtMessageSink> messageBoxes() {
  return offscreen() ? nullptr : std::make_unique<kes::ui::QtMessageSink>();
}

void printUsage() {
  std::fprintf(stderr,
               "zorv is started by the session bus when a program asks for a code lookup.\n"
               "  zorv -RegServer     register it with the session bus\n"
               "  zorv -UnRegServer   remove the registration\n"
               "Ask for a lookup with kes-lookup (see docs/CALLERS.md).\n");
}

// Acts on one registration switch; false when a file could not be written or removed.
bool registration(Switch which, const std::string& program) {
  std::string error;
  const bool registering = which == Switch::RegServer || which == Switch::RegServerNotify;
  const bool done = registering ? registerServer(program, userDataHome(), &error)
                                : unregisterServer(userDataHome(), &error);
  if (!done) {
    std::fprintf(stderr, "zorv: %s\n", error.c_str());
    return false;
  }
  if (which == Switch::RegServerNotify)
    kes::showMessage("Server Registered!", "", kes::Icon::Information);
  if (which == Switch::UnRegServerNotify)
    kes::showMessage("Server UnRegistered!", "", kes::Icon::Information);
  return true;
}

int runServer(int argc, char** argv, const std::string& program) {
  useOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  auto sink = messageBoxes();

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    kes::messages().show(
        "OLE initialization failed.  Make sure that the OLE libraries are the correct version.", "",
        kes::Buttons::Ok, kes::Icon::Error);
    return 1;
  }

  StartupNoticeWindow notice;
  ServerData data;
  const std::string programDir = std::filesystem::path(program).parent_path().string();
  if (!startUp(programDir, notice, [&data] { data.open(); })) return 1;

  LookupService service(bus, createLookupDialog);
  const char* confirm = std::getenv("KES_LOOKUP_AUTOCONFIRM");
  service.setConfirmWhenShown(offscreen() && confirm && std::string(confirm) == "1");
  if (!service.publish()) {
    logError("zorv::main()", "Kes.Application is served by another process; this one ends");
    return 1;
  }

  // The last reply must leave before the loop ends; a new caller in the meantime keeps us.
  auto endWhenIdle = [&] {
    if (!service.idle()) return;
    service.withdraw();
    app.quit();
  };
  QObject::connect(&service, &LookupService::endRequested, &app,
                   [&] { QTimer::singleShot(100, &app, endWhenIdle); });
  // Started by a call that never makes an object (an introspection, say): do not stay for good.
  QTimer::singleShot(60000, &app, endWhenIdle);
  // Qt does not end a service whose bus has gone.
  bus.connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local",
              "Disconnected", &app, SLOT(quit()));
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = parseCommandLine(joinArguments(argc, argv));
  if (line.switches.empty()) {
    printUsage();
    return 0;
  }
  const std::string program = executablePath();
  bool registered = true;
  {
    // A Notify switch shows its message in a box.
    std::optional<QApplication> app;
    std::unique_ptr<kes::ui::QtMessageSink> sink;
    for (Switch which : line.switches) {
      if (which == Switch::Embedding) continue;
      if ((which == Switch::RegServerNotify || which == Switch::UnRegServerNotify) && !app) {
        useOffscreenWithoutDisplay();
        app.emplace(argc, argv);
        sink = messageBoxes();
      }
      registered = registration(which, program) && registered;
    }
  }
  if (!line.runServer) return registered ? 0 : 1;
  return runServer(argc, argv, program);
}
