// zorv as the session bus runs it: registered with -RegServer into a data folder of the
// test, started by a private bus on the first call, ended by its callers.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <limits>
#include <memory>

#include "private_bus.h"
#include "program_dir.h"
#include "server/interface_description.h"
#include "server/registration.h"
#include "temp_dir.h"

namespace kes::server {
namespace {

namespace fs = std::filesystem;
using test::callServer;
using test::PrivateBus;
using test::ProcessResult;
using test::runProgram;
using test::TempDir;

// Each test gets its own temporary directory holding a program directory. The bus is made only by
// startBus, after registration, so the service file is already in place when the daemon starts.
class ZorvProcessTest : public ::testing::Test {
 protected:
  // A bus that starts the registered zorv; `confirm`: its lookup windows confirm themselves.
  void startBus(bool confirm) {
    ASSERT_TRUE(program.registerServer());
    // These variables reach the daemon and so the zorv it starts; the offscreen platform lets
    // windows open without a display.
    bus = std::make_unique<PrivateBus>(
        tmp / "bus", program.serviceDir(),
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "offscreen"},
                                           {"KES_LOOKUP_AUTOCONFIRM", confirm ? "1" : "0"}});
    // On failure the daemon's log is printed with the message.
    ASSERT_TRUE(bus->running()) << bus->log();
  }
  QProcessEnvironment registrationEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString(program.dataHome().string()));
    return environment;
  }
  static QString kesLookup() {
    return QString::fromStdString((test::buildProgramDir() / "kes-lookup").string());
  }

  TempDir tmp;
  // Declared after tmp because members are initialized in declaration order, so tmp's directory
  // exists before program is made.
  test::TestProgramDir program{tmp.path()};
  std::unique_ptr<PrivateBus> bus;
};

TEST_F(ZorvProcessTest, RegistrationWritesBothFilesAndUnregistrationRemovesThem) {
  const RegistrationFiles files = registrationFiles(program.dataHome());
  ProcessResult run = runProgram(program.zorv(), {"-RegServer"}, registrationEnvironment());
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const std::string service = TempDir::read(files.service);
  // The Exec line quotes the path because the program folder's name contains a blank, and it
  // passes -Embedding.
  EXPECT_NE(service.find("Name=Kes.Application\n"), std::string::npos) << service;
  EXPECT_NE(service.find("Exec='" + program.zorv().toStdString() + "' -Embedding\n"),
            std::string::npos)
      << service;
  // The installed interface file must match interfaceDocument() byte for byte.
  EXPECT_EQ(TempDir::read(files.interface), interfaceDocument());

  // Unregistration is given in the "/unregserver" spelling and must remove both files.
  run = runProgram(program.zorv(), {"/unregserver"}, registrationEnvironment());
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_FALSE(fs::exists(files.service));
  EXPECT_FALSE(fs::exists(files.interface));

  // No switch: ends at once, telling how it is used, and touches nothing.
  run = runProgram(program.zorv(), {}, registrationEnvironment());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.err.contains("-RegServer")) << run.err.toStdString();
  EXPECT_FALSE(fs::exists(files.service));
  // The usage path writes no KesError.log either.
  EXPECT_FALSE(fs::exists(program.path() / "KesError.log"));
}

TEST_F(ZorvProcessTest, TheFirstCallStartsTheServerWhichEndsWithTheLastUnlockOrRelease) {
  startBus(false);
  QDBusConnection caller = bus->connect();
  const QDBusMessage created =
      callServer(caller, kFactoryPath, kFactoryInterface, "CreateInstance");
  ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage)
      << created.errorMessage().toStdString() << bus->log();
  const QString object = created.arguments().value(0).value<QDBusObjectPath>().path();
  // The first object of a freshly started server is numbered 1.
  EXPECT_EQ(object, "/Kes/Application/1");

  const pid_t server = bus->ownerPid(kBusName);
  ASSERT_GT(server, 0);
  // The plain and the versioned bus name are owned by the same process.
  EXPECT_EQ(bus->ownerPid(kVersionedBusName), server);
  // The server runs from the test's program directory, through the hard link, and not from the
  // build folder.
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(server) + "/exe"), program.path() / "zorv");

  // The lock keeps the server alive after its only object is released; the 300 ms wait gives it
  // time to end if it were going to.
  callServer(caller, kFactoryPath, kFactoryInterface, "LockServer", {true});
  callServer(caller, object, kLookupInterface, "Release");
  QTest::qWait(300);
  EXPECT_TRUE(test::processRunning(server)) << "the lock keeps the server";
  // Unlocking with no object left lets the process end.
  callServer(caller, kFactoryPath, kFactoryInterface, "LockServer", {false});
  EXPECT_TRUE(test::waitForExit(server, 10000)) << bus->log();

  // The next call starts a new server; without a lock the last release ends it.
  const QString next = callServer(caller, kFactoryPath, kFactoryInterface, "CreateInstance")
                           .arguments()
                           .value(0)
                           .value<QDBusObjectPath>()
                           .path();
  const pid_t nextServer = bus->ownerPid(kBusName);
  ASSERT_GT(nextServer, 0);
  // A different pid shows that the bus started a fresh server for the new call.
  EXPECT_NE(nextServer, server);
  callServer(caller, next, kLookupInterface, "Release");
  EXPECT_TRUE(test::waitForExit(nextServer, 10000)) << bus->log();
}

TEST_F(ZorvProcessTest, KesLookupThePythonExampleAndGdbusGetTheirAnswers) {
  if (!QFile::exists(kesLookup())) GTEST_SKIP() << "kes-lookup is not built";
  // Auto-confirm is on, so every lookup window answers without a person.
  startBus(true);
  // What `make run` asks: the window takes the first billable result of the words, as
  // `kes-window --demo` does.
  const QStringList words = {"diabetes", "with", "foot", "ulcer"};
  ProcessResult run = runProgram(kesLookup(), QStringList{"LookupAllCodes"} + words,
                                 bus->clientEnvironment());
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << bus->log();
  QProcessEnvironment demoEnvironment = bus->clientEnvironment();
  demoEnvironment.insert("KES_SCREENSHOT_DIR", QString::fromStdString((tmp / "shots").string()));
  const ProcessResult demo = runProgram(
      QString::fromStdString((test::buildProgramDir() / "kes-window").string()),
      QStringList{"--dir", QString::fromStdString(program.path().string()), "--demo"} + words,
      demoEnvironment);
  ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
  // The call's output must be the demo's first line with "\t1" appended.
  EXPECT_EQ(run.out, demo.out.section('\n', 0, 0) + "\t1\n");

  // 99212: one of the invented CPT samples the data ships.
  run = runProgram(kesLookup(), {"LookupCpt", "99212"}, bus->clientEnvironment());
  EXPECT_TRUE(run.out.startsWith("99212\t")) << run.out.toStdString();
  EXPECT_TRUE(run.out.endsWith("\t1\n")) << run.out.toStdString();
  // Kept to compare with the Python example's output below.
  const QString answer = run.out;

  run = runProgram(kesLookup(), {"LookupDiagnosisDual", "--selector", "i10", "E11.9"},
                   bus->clientEnvironment());
  // The output begins with a tab, so its first field is empty, and E11.9 appears as one of the
  // middle fields.
  EXPECT_TRUE(run.out.startsWith("\t")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("\tE11.9\t")) << run.out.toStdString();
  EXPECT_TRUE(run.out.endsWith("\t4194304\n")) << run.out.toStdString();

  const QString example = QString::fromStdString(
      (fs::path(KES_TEST_SOURCE_ROOT) / "examples/python/lookup.py").string());
  // The Python example runs only when the Gio bindings import; otherwise that part is skipped
  // without failing.
  const bool hasGio = runProgram("/usr/bin/python3", {"-c", "from gi.repository import Gio"},
                                 bus->clientEnvironment())
                          .exitCode == 0;
  if (hasGio) {
    // Both the direct form and the --request form must print exactly what kes-lookup printed.
    for (const QStringList& arguments : {QStringList{example, "LookupCpt", "99212"},
                                         QStringList{example, "--request", "LookupCpt", "99212"}}) {
      run = runProgram("/usr/bin/python3", arguments, bus->clientEnvironment());
      EXPECT_EQ(run.out, answer) << arguments.join(' ').toStdString() << run.err.toStdString();
    }
  }

  // gdbus reaches the server by its bus name alone and gets an object path back.
  run = runProgram("gdbus",
                   {"call", "--session", "--dest", "Kes.Application", "--object-path",
                    "/Kes/Application", "--method", "Kes.ClassFactory.CreateInstance"},
                   bus->clientEnvironment());
  EXPECT_TRUE(run.out.startsWith("(objectpath '/Kes/Application/")) << run.out.toStdString();
  // Introspection must show the factory interface with the CreateInstance signature.
  run = runProgram(
      "gdbus",
      {"introspect", "--session", "--dest", "Kes.Application", "--object-path", "/Kes/Application"},
      bus->clientEnvironment());
  EXPECT_TRUE(run.out.contains("interface Kes.ClassFactory")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("CreateInstance(out o object)")) << run.out.toStdString();
}

TEST_F(ZorvProcessTest, AKilledCallersWindowClosesAndTheServerEnds) {
  if (!QFile::exists(kesLookup())) GTEST_SKIP() << "kes-lookup is not built";
  startBus(false);
  QProcess caller;
  caller.setProcessEnvironment(bus->clientEnvironment());
  caller.start(kesLookup(), {"LookupCpt", "99213"});
  pid_t server = 0;
  // Polls until the bus reports an owner for the name, which means the caller's first call has
  // started the server.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (server = bus->ownerPid(kBusName)) > 0; }, 10000))
      << bus->log();
  QTest::qWait(500);  // the lookup call follows the object's creation
  EXPECT_EQ(caller.state(), QProcess::Running) << "the window waits for a user";
  // The caller is killed while its lookup call is still waiting; the server must then end within
  // 10 seconds.
  caller.kill();
  caller.waitForFinished(5000);
  EXPECT_TRUE(test::waitForExit(server, 10000)) << bus->log();
}

}  // namespace
}  // namespace kes::server
