// A session bus of its own for one test or benchmark: a dbus-daemon that starts services from
// a folder of .service files, as the real session bus does. Everything the bus starts runs in
// its process group and is ended with it; the daemon's and services' output goes to files.
#pragma once

#include <sys/types.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <map>
#include <string>

namespace kes::test {

class PrivateBus {
 public:
  // `dir` holds the configuration, the socket and bus.log. `environment` is set for the daemon
  // and so for every service it starts.
  PrivateBus(const std::filesystem::path& dir, const std::filesystem::path& serviceDir,
             const std::map<std::string, std::string>& environment = {});
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool running() const { return !address_.empty(); }
  const std::string& address() const { return address_; }
  // What the daemon and its services wrote.
  std::string log() const;

  // The environment of a client program on this bus.
  QProcessEnvironment clientEnvironment() const;
  // A new connection of this process to the bus (each call makes another caller).
  QDBusConnection connect();
  // The process that owns `busName`, or 0.
  pid_t ownerPid(const QString& busName);

 private:
  std::filesystem::path dir_;
  pid_t daemon_ = 0;
  std::string address_;
  QStringList connections_;
  QString observer_;  // the connection that asks the bus about names
};

// One call to the lookup server on `connection`, waiting for its reply.
QDBusMessage callServer(QDBusConnection& connection, const QString& path, const char* interface,
                        const char* member, const QVariantList& arguments = {});

// True while `pid` runs (a zombie counts as ended).
bool processRunning(pid_t pid);
// Waits up to `timeoutMs` for `pid` to end, keeping the Qt event loop running.
bool waitForExit(pid_t pid, int timeoutMs);

}  // namespace kes::test
