/*
 * Starts a private dbus-daemon in a child process from a generated configuration and reads the
 * address it prints through a pipe. On destruction it signals the daemon's whole process group and
 * waits for every member to leave, sending SIGKILL if they don't. Whether a process is alive comes
 * from its /proc stat file, and a zombie counts as ended. Each connection made through connect
 * gets a unique name and is disconnected in the destructor.
 */
#include "private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "server/interface_description.h"

namespace kes::test {
namespace fs = std::filesystem;
namespace {


// Reads a whole file; a file that can't be opened gives an empty string, which statOf then
// rejects.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// /proc/<pid>/stat: "pid (name) state ppid pgrp ..."; the name may hold blanks and brackets.
bool statOf(pid_t pid, char* state, pid_t* group) {
  std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  // The process name may itself contain ')', so the last ')' marks where it ends; the state,
  // parent and group fields follow it.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(stat.substr(close + 1));
  long parent = 0, pgrp = 0;
  fields >> *state >> parent >> pgrp;
  *group = pid_t(pgrp);
  // Returns false when any of the three fields fails to parse, for example when the file was cut
  // short.
  return bool(fields);
}

// The live (not zombie) processes of a process group.
std::vector<pid_t> groupMembers(pid_t group) {
  std::vector<pid_t> members;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only all-digit entries of /proc are processes; entries such as "self" are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char state = 0;
    pid_t pgrp = 0;
    // statOf fails for a process that ended after the directory was listed, so such a process is
    // simply left out.
    if (statOf(pid_t(std::stol(name)), &state, &pgrp) && pgrp == group && state != 'Z')
      members.push_back(pid_t(std::stol(name)));
  }
  return members;
}

std::string busConfig(const fs::path& dir, const fs::path& serviceDir) {
  std::string socket = (dir / "bus").string();
  // Unix socket paths have a short length limit, so a long temporary path falls back to letting
  // the daemon choose a socket under /tmp.
  std::string listen = socket.size() < 100 ? "unix:path=" + socket : "unix:tmpdir=/tmp";
  // The servicedir is the folder the daemon starts services from. The default policy lets any
  // connection own any name and send anywhere, so the started server can claim its names and tests
  // can call it.
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n  <type>session</type>\n  <listen>" + listen + "</listen>\n"
         "  <servicedir>" + serviceDir.string() + "</servicedir>\n"
         "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
}

// Returns the first executable called `name` on PATH, or on "/usr/bin:/bin" when PATH is unset;
// returns an empty string when there is none.
std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

}  // namespace

QDBusMessage callServer(QDBusConnection& connection, const QString& path, const char* interface,
                        const char* member, const QVariantList& arguments) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(server::kBusName, path, interface, member);
  message.setArguments(arguments);
  // Blocks for at most 20 seconds; a timeout or a failure comes back as an error message, not as
  // an exception.
  return connection.call(message, QDBus::Block, 20000);
}

bool processRunning(pid_t pid) {
  char state = 0;
  pid_t group = 0;
  // Pids of zero or below are rejected before /proc is read.
  return pid > 0 && statOf(pid, &state, &group) && state != 'Z';
}

bool waitForExit(pid_t pid, int timeoutMs) {
  return QTest::qWaitFor([pid] { return !processRunning(pid); }, timeoutMs);
}

PrivateBus::PrivateBus(const fs::path& dir, const fs::path& serviceDir,
                       const std::map<std::string, std::string>& environment)
    : dir_(dir) {
  fs::create_directories(dir);
  fs::create_directories(serviceDir);
  const fs::path config = dir / "bus.conf";
  std::ofstream(config) << busConfig(dir, serviceDir);
  const std::string logPath = (dir / "bus.log").string();

  // Everything the child needs is made before fork: only exec-safe calls may follow it.
  const std::string daemonPath = findProgram("dbus-daemon");
  const std::string configArg = "--config-file=" + config.string();
  // --print-address=3 makes the daemon write its address to descriptor 3, which in the child is
  // the pipe's write end.
  const char* arguments[] = {"dbus-daemon", configArg.c_str(), "--nofork", "--print-address=3",
                             nullptr};
  std::vector<std::string> variables;
  // Each variable of this process is kept unless `environment` gives a value for the same name;
  // the overrides are appended afterwards.
  for (char** v = environ; *v; ++v) {
    std::string variable = *v;
    if (!environment.count(variable.substr(0, variable.find('=')))) variables.push_back(variable);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  // envp points into the strings of `variables`, which stay alive until the constructor returns
  // and so until execve has run.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  int addressPipe[2];
  // Without a daemon binary or a pipe, daemon_ stays 0 and address_ stays empty: running() is
  // false, and the destructor only drops connections.
  if (daemonPath.empty() || ::pipe2(addressPipe, O_CLOEXEC) != 0) return;
  daemon_ = ::fork();
  if (daemon_ == 0) {
    ::setpgid(0, 0);  // the daemon and every service it starts share one group
    int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::dup2(addressPipe[1], 3);  // dup2 clears close-on-exec on the copy
    ::execve(daemonPath.c_str(), const_cast<char* const*>(arguments), envp.data());
    ::_exit(127);
  }
  ::close(addressPipe[1]);
  // The parent sets the group too, so the group exists whichever process runs first and
  // kill(-daemon_) reaches it.
  if (daemon_ > 0) {
    ::setpgid(daemon_, daemon_);
    std::string address;
    pollfd wait{addressPipe[0], POLLIN, 0};
    char buffer[512];
    // Reads until a newline arrives, the pipe closes, or 10 seconds pass without data; an address
    // that never ends in a newline is discarded.
    while (address.find('\n') == std::string::npos && ::poll(&wait, 1, 10000) > 0) {
      ssize_t n = ::read(addressPipe[0], buffer, sizeof buffer);
      if (n <= 0) break;
      address.append(buffer, size_t(n));
    }
    // Only the text before the first newline is kept.
    if (address.find('\n') != std::string::npos) address_ = address.substr(0, address.find('\n'));
  }
  ::close(addressPipe[0]);
}

PrivateBus::~PrivateBus() {
  // Connections are dropped first, while the daemon still runs.
  for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
  if (daemon_ <= 0) return;
  ::kill(-daemon_, SIGTERM);
  // SIGTERM went to the negative pid, so the daemon and every service it started received it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  bool reaped = false;
  while (std::chrono::steady_clock::now() < deadline) {
    // The daemon is reaped only once; after that the loop waits until its group has no live member
    // left, since services may outlast it.
    if (!reaped) reaped = ::waitpid(daemon_, &status, WNOHANG) == daemon_;
    if (reaped && groupMembers(daemon_).empty()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(-daemon_, SIGKILL);
  // After 5 seconds everything still in the group is killed, and the daemon is reaped with a
  // blocking wait if it had not been reaped yet.
  if (!reaped) ::waitpid(daemon_, &status, 0);
}

std::string PrivateBus::log() const { return readFile(dir_ / "bus.log"); }

QProcessEnvironment PrivateBus::clientEnvironment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Clients find the bus through DBUS_SESSION_BUS_ADDRESS; the starter variables are removed so
  // that nothing inherited points a client at another bus.
  environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(address_));
  environment.remove("DBUS_STARTER_ADDRESS");
  environment.remove("DBUS_STARTER_BUS_TYPE");
  return environment;
}

QDBusConnection PrivateBus::connect() {
  // The counter is shared by every PrivateBus in the process, so connection names stay unique even
  // across several buses.
  static std::atomic<int> counter{0};
  const QString name = QString("kes-test-%1-%2").arg(::getpid()).arg(++counter);
  connections_ << name;
  return QDBusConnection::connectToBus(QString::fromStdString(address_), name);
}

pid_t PrivateBus::ownerPid(const QString& busName) {
  // The observer connection is made on first use and reused for every later query.
  if (observer_.isEmpty()) observer_ = connect().name();
  QDBusReply<uint> pid = QDBusConnection(observer_).interface()->servicePid(busName);
  // An invalid reply, such as when nobody owns the name, gives 0.
  return pid.isValid() ? pid_t(pid.value()) : 0;
}

}  // namespace kes::test
