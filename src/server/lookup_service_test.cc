// The lookup service on a private bus, called as billing programs call it: by connections of
// this process (each one a caller of its own), by kes-lookup and by dbus-send. The lookup
// windows are test windows that the tests end as a user would.
#include "server/lookup_service.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "lookup_caller.h"
#include "program_dir.h"
#include "private_bus.h"
#include "server/interface_description.h"
#include "settings/process_state.h"
#include "temp_dir.h"

namespace kes::server {
namespace {

using test::kWaitMs;
using test::PrivateBus;
using test::TempDir;
using test::waitFor;
using Caller = test::LookupCaller;

// A lookup window the test ends: it keeps what the operation handed it.
class TestWindow final : public QDialog, public LookupDialog {
 public:
  explicit TestWindow(const LookupDialogRequest& request) : request(request) {}
  QDialog& window() override { return *this; }
  // Only the confirmed flag comes from the dialog's result. After reject(), which leaves chosen
  // untouched, the outcome is unconfirmed with default fields. After confirmUnattended's accept(),
  // it is confirmed with whatever chosen holds.
  LookupDialogOutcome outcome() const override {
    LookupDialogOutcome out = chosen;
    out.confirmed = result() == QDialog::Accepted;
    return out;
  }
  // Fills chosen before accept() so that the outcome the service reads once the window has ended
  // already carries the code and both mapped fields.
  void confirm(const char* code, const char* description, const char* mappedCode = "",
               const char* mappedDescription = "") {
    chosen = {true, code, description, mappedCode, mappedDescription, -1};
    accept();
  }
  // Accepts at once with chosen left at its defaults, so an unattended run confirms no code.
  void confirmUnattended() override { accept(); }

  const LookupDialogRequest request;
  LookupDialogOutcome chosen;
};

// Receives the Response signals of StartLookup.
class Responses : public QObject {
  Q_OBJECT

 public slots:
  // Each Response signal is appended in arrival order, so a test can count them and check that
  // Close added none.
  void onResponse(uint response, const QVariantMap& results) {
    received.push_back({response, results});
  }

 public:
  std::vector<std::pair<uint, QVariantMap>> received;
};

class LookupServiceTest : public ::testing::Test {
 protected:
  // Process state goes under the temp dir before anything else runs. publish() fails when another
  // server owns the names, and every test needs the service on the bus.
  void SetUp() override {
    initProcessState(tmp.path().string());
    ASSERT_TRUE(bus.running()) << bus.log();
    ASSERT_TRUE(service.publish());
  }

  // The next window the service opens.
  TestWindow* nextWindow() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.size() > taken; }, kWaitMs));
    return windows.size() > taken ? windows[taken++].data() : nullptr;
  }

  // Member order is load-bearing: tmp holds the paths bus uses, bus supplies service's connection,
  // and windows must exist before the factory writes to it. Destruction runs in reverse, so the
  // service is gone before the bus stops.
  TempDir tmp;
  PrivateBus bus{tmp / "bus", tmp / "services"};
  std::vector<QPointer<TestWindow>> windows;
  size_t taken = 0;
  // The returned unique_ptr hands ownership to the service. The QPointer kept here only observes,
  // turning null once the service deletes the window.
  LookupService service{bus.connect(), [this](const LookupDialogRequest& request) {
                          auto window = std::make_unique<TestWindow>(request);
                          windows.emplace_back(window.get());
                          return window;
                        }};
  // Counts endRequested emissions, so a test can check that the server ends exactly once and not
  // before.
  QSignalSpy ends{&service, &LookupService::endRequested};
};

TEST_F(LookupServiceTest, CptLookupOpensACptWindowOverTheCallersWindowAndRepliesWithTheChoice) {
  Caller caller(bus);
  ASSERT_TRUE(caller.create());
  // The hex digits after "x11:" reach the request as a number, 3a0002f becoming 0x3a0002f.
  // LookupCpt opens mode 4.
  QDBusPendingCall pending = caller.lookup("LookupCpt", "99213", "x11:3a0002f");
  TestWindow* window = nextWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->request.mode, 4);
  EXPECT_EQ(window->request.initialText, "99213");
  EXPECT_EQ(window->request.parentWindow, 0x3a0002fu);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isModal());
  EXPECT_FALSE(pending.isFinished()) << "the reply waits for the user";

  // The window hands back bytes in the data's encoding. The reply turns them into a Unicode
  // string, and its trailing 1 is the single form's confirmed flag.
  window->confirm("99213", "Office visit \x96 established");  // Windows-1252 en dash
  EXPECT_EQ(waitFor(pending).arguments(),
            (QVariantList{"99213", QString::fromUtf8("Office visit – established"), 1}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return windows[0].isNull(); }, kWaitMs))
      << "the window is destroyed after the call";
}

TEST_F(LookupServiceTest, EachOperationOpensItsModeConfirmsWithItsFlagAndCancelKeepsTheText) {
  struct Case {
    const char* operation;
    const char* selector;
    int mode;
  };
  // An empty selector opens mode 9 just as "Both" does. Because "" is not null, that case still
  // expects the five-value dual reply.
  const Case cases[] = {
      {"LookupDiagnosis", nullptr, 1},    {"LookupIcd9Procedure", nullptr, 2},
      {"LookupIcd9Vol1Vol3", nullptr, 3}, {"LookupCpt", nullptr, 4},
      {"LookupHcpcs", nullptr, 5},        {"LookupProcedure", nullptr, 6},
      {"LookupIcd9Vol1Cpt", nullptr, 7},  {"LookupAllCodes", nullptr, 10},
      {"LookupDiagnosisDual", "I9", 1},   {"LookupDiagnosisDual", "i10", 8},
      {"LookupDiagnosisDual", "Both", 9}, {"LookupDiagnosisDual", "", 9},
  };
  // Ж is not in the data's code page; € and é are.
  const QString text = QString::fromUtf8("Zoster Ж€é");
  Caller caller(bus);
  ASSERT_TRUE(caller.create());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + (c.selector ? c.selector : ""));
    QDBusPendingCall pending = caller.lookup(c.operation, text, "", c.selector);
    TestWindow* window = nextWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->request.mode, c.mode);
    // The caller's text reaches the window in the data's encoding, and the one character outside
    // it arrives as a question mark.
    EXPECT_EQ(window->request.initialText, "Zoster ?\x80\xe9");
    EXPECT_EQ(window->request.parentWindow, 0u);
    window->reject();
    // A cancel in the single form echoes the caller's original Unicode text, not the converted
    // one, with an empty description and 0. The dual form returns two empty pairs and 0.
    const QVariantList cancelled =
        c.selector ? QVariantList{"", "", "", "", 0} : QVariantList{text, "", 0};
    EXPECT_EQ(waitFor(pending).arguments(), cancelled);

    // The typed text is lower case, but the reply carries what the window chose, E11.9, not what
    // the caller sent.
    pending = caller.lookup(c.operation, "e11.9", "", c.selector);
    window = nextWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->request.mode, c.mode);
    window->confirm("E11.9", "Type 2 diabetes mellitus");
    // With no mapped code chosen, the dual reply leaves its first pair empty and puts the chosen
    // code in the second pair, followed by the flag the service derives.
    const QVariantList confirmed =
        c.selector ? QVariantList{"", "", "E11.9", "Type 2 diabetes mellitus", 0x400000}
                   : QVariantList{"E11.9", "Type 2 diabetes mellitus", 1};
    EXPECT_EQ(waitFor(pending).arguments(), confirmed);
  }
}

TEST_F(LookupServiceTest, ADualLookupRepliesWithTheIcd9AndIcd10PairsAndTheFlag) {
  Caller caller(bus);
  ASSERT_TRUE(caller.create());
  QDBusPendingCall pending = caller.lookup("LookupDiagnosisDual", "diabetes", "", "Both");
  TestWindow* window = nextWindow();
  ASSERT_NE(window, nullptr);
  // confirm's third and fourth arguments are the mapped pair. The reply lists the mapped pair
  // first and the chosen code second, ahead of the flag.
  window->confirm("E11.9", "Type 2 diabetes mellitus without complications", "250.00",
                  "Diabetes mellitus without mention of complication");
  EXPECT_EQ(waitFor(pending).arguments(),
            (QVariantList{"250.00", "Diabetes mellitus without mention of complication", "E11.9",
                          "Type 2 diabetes mellitus without complications", 0x400000}));
}

// Each caller owns its own object and pending call. Ending the second window answers only the
// second call, while the first window stays open and its reply waits.
TEST_F(LookupServiceTest, TwoCallersCanHaveWindowsOpenAtOnceAndEachGetsItsOwnReply) {
  Caller first(bus), second(bus);
  ASSERT_TRUE(first.create());
  ASSERT_TRUE(second.create());
  QDBusPendingCall firstCall = first.lookup("LookupCpt", "99213");
  TestWindow* firstWindow = nextWindow();
  QDBusPendingCall secondCall = second.lookup("LookupHcpcs", "J1100");
  TestWindow* secondWindow = nextWindow();
  ASSERT_TRUE(firstWindow && secondWindow);
  EXPECT_TRUE(firstWindow->isVisible() && secondWindow->isVisible());

  secondWindow->confirm("J1100", "Dexamethasone sodium phosphate");
  EXPECT_EQ(waitFor(secondCall).arguments().value(0), "J1100");
  EXPECT_FALSE(firstCall.isFinished());
  EXPECT_TRUE(firstWindow->isVisible());
  firstWindow->confirm("99214", "Office visit");
  EXPECT_EQ(waitFor(firstCall).arguments().value(0), "99214");
}

// After Release the holder has no object, yet its lock keeps lockCount at 1 and ends at 0. Only
// the holder's unlock brings the count to 0 and emits endRequested once.
TEST_F(LookupServiceTest, ALockKeepsTheServerAfterItsObjectsAndTheUnlockEndsIt) {
  Caller holder(bus), other(bus);
  ASSERT_TRUE(holder.create());
  holder.factory("LockServer", {true});
  other.factory("LockServer", {false});  // holds no lock: changes nothing
  holder.call(holder.object, kLookupInterface, "Release");
  EXPECT_EQ(service.objectCount(), 0);
  EXPECT_EQ(service.lockCount(), 1);
  EXPECT_EQ(ends.count(), 0);

  holder.factory("LockServer", {false});
  EXPECT_EQ(service.lockCount(), 0);
  EXPECT_EQ(ends.count(), 1);
}

// The first Release leaves the second caller's object, so the server does not end yet. The
// released path is no longer served, so calling it again yields UnknownObject.
TEST_F(LookupServiceTest, TheLastReleaseEndsTheServerAndAReleasedObjectIsGone) {
  Caller first(bus), second(bus);
  ASSERT_TRUE(first.create());
  ASSERT_TRUE(second.create());
  first.call(first.object, kLookupInterface, "Release");
  EXPECT_EQ(ends.count(), 0);
  second.call(second.object, kLookupInterface, "Release");
  EXPECT_EQ(ends.count(), 1);
  EXPECT_EQ(first.call(first.object, kLookupInterface, "Release").errorName(),
            "org.freedesktop.DBus.Error.UnknownObject");
}

// Killing kes-lookup makes its connection leave the bus. The service then closes that caller's
// window and drops its object, and with nothing left it ends once.
TEST_F(LookupServiceTest, ACallerThatLeavesTakesItsWindowObjectsAndLocksWithIt) {
  const QString lookupProgram =
      QString::fromStdString((test::buildProgramDir() / "kes-lookup").string());
  if (!QFile::exists(lookupProgram)) GTEST_SKIP() << "kes-lookup is not built";
  QProcess caller;
  caller.setProcessEnvironment(bus.clientEnvironment());
  caller.start(lookupProgram, {"LookupCpt", "99213"});
  QPointer<TestWindow> window = nextWindow();
  ASSERT_FALSE(window.isNull());
  caller.kill();
  caller.waitForFinished(kWaitMs);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWaitMs))
      << "the killed caller's window closes";
  EXPECT_EQ(service.objectCount(), 0);
  EXPECT_EQ(ends.count(), 1);

  // A lock of a program that quits without unlocking.
  const test::ProcessResult locked =
      test::runProgram("dbus-send",
                       {"--session", "--print-reply", "--dest=Kes.Application", kFactoryPath,
                        "Kes.ClassFactory.LockServer", "boolean:true"},
                       bus.clientEnvironment());
  // dbus-send exits after its reply, so the lock it took leaves with its connection. That drops
  // lockCount back to 0 and brings the second end.
  EXPECT_EQ(locked.exitCode, 0) << locked.err.toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ends.count() == 2; }, kWaitMs));
  EXPECT_EQ(service.lockCount(), 0);
}

TEST_F(LookupServiceTest, WrongArgumentsAnotherCallersObjectAndUnknownNamesAreRefused) {
  Caller owner(bus), stranger(bus);
  ASSERT_TRUE(owner.create());
  // A lookup's second argument is a variant. The case with a plain string in that place, and the
  // one with a bare 42, must both be refused as InvalidArgs.
  const QVariant reserved = QVariant::fromValue(QDBusVariant(""));
  struct Case {
    Caller* caller;
    QString path;
    const char* interface;
    const char* member;
    QVariantList arguments;
    const char* error;
  };
  const char* lookup = kLookupInterface;
  const QString object = owner.object;
  auto options = [](const QVariantMap& map) { return QVariant::fromValue(map); };
  const Case cases[] = {
      {&owner, object, lookup, "LookupCpt", {42}, "InvalidArgs"},
      {&owner, object, lookup, "LookupCpt", {"", "", "99213"}, "InvalidArgs"},
      {&owner, object, lookup, "LookupDiagnosisDual", {"", reserved, "E11"}, "InvalidArgs"},
      {&owner, object, lookup, "StartLookup", {"LookupAll", "", "", options({})}, "InvalidArgs"},
      {&owner, object, lookup, "StartLookup",
       {"LookupCpt", "", "", options({{"handle_token", "a/b"}})}, "InvalidArgs"},
      {&owner, object, lookup, "StartLookup",
       {"LookupCpt", "", "", options({{"handle_token", 7}})}, "InvalidArgs"},
      {&owner, kFactoryPath, kFactoryInterface, "CreateInstance", {true}, "InvalidArgs"},
      {&owner, object, lookup, "Lookup", {}, "UnknownMethod"},
      {&owner, object, "Kes.IOther", "Release", {}, "UnknownInterface"},
      {&stranger, object, lookup, "LookupCpt", {"", reserved, "99213"}, "AccessDenied"},
      {&stranger, object, lookup, "Release", {}, "AccessDenied"},
      {&owner, "/Kes/Application/77", lookup, "Release", {}, "UnknownObject"},
  };
  // Covers wrong types, an unknown operation name, a handle_token that holds a slash or is not a
  // string, and unknown members, interfaces and object numbers. A stranger touching another
  // caller's object is refused with AccessDenied.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " on " + c.path.toStdString());
    EXPECT_EQ(c.caller->call(c.path, c.interface, c.member, c.arguments).errorName(),
              QString("org.freedesktop.DBus.Error.") + c.error);
  }
  // dbus-send takes the types it is given, so the server's own check answers.
  const test::ProcessResult sent =
      test::runProgram("dbus-send",
                       {"--session", "--print-reply", "--dest=Kes.Application", kFactoryPath,
                        "Kes.ClassFactory.LockServer", "string:yes"},
                       bus.clientEnvironment());
  EXPECT_NE(sent.exitCode, 0);
  EXPECT_TRUE(sent.err.contains("org.freedesktop.DBus.Error.InvalidArgs"))
      << sent.err.toStdString();

  // None of the refused calls opened a window, added an object beyond the owner's, or took a lock.
  EXPECT_TRUE(windows.empty());
  EXPECT_EQ(service.objectCount(), 1);
  EXPECT_EQ(service.lockCount(), 0);
}

TEST_F(LookupServiceTest, StartLookupAnswersAtOnceAndTheResponseSignalBringsTheResult) {
  Caller caller(bus);
  ASSERT_TRUE(caller.create());
  // The handle is the request prefix plus the caller's unique name, with the leading colon dropped
  // and dots turned into underscores, plus the handle_token. For example, ":1.5" with "first"
  // gives "/Kes/Application/request/1_5/first". The test subscribes before the call so that no
  // Response can be missed.
  const QString handle = "/Kes/Application/request/" +
                         caller.connection.baseService().mid(1).replace('.', '_') + "/first";
  Responses responses;
  ASSERT_TRUE(caller.connection.connect(QString(), handle, kRequestInterface, "Response",
                                        &responses, SLOT(onResponse(uint, QVariantMap))));
  const QVariantMap options = {{"codeSetSelector", "i10"}, {"handle_token", "first"}};
  const QDBusMessage started = caller.call(caller.object, kLookupInterface, "StartLookup",
                                           {"LookupDiagnosisDual", "", "E11.9", options});
  EXPECT_EQ(started.arguments().value(0).value<QDBusObjectPath>().path(), handle)
      << started.errorMessage().toStdString();
  TestWindow* window = nextWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible()) << "the handle comes once the window shows";
  EXPECT_EQ(window->request.mode, 8);
  EXPECT_EQ(window->request.initialText, "E11.9");

  window->confirm("E11.9", "Type 2 diabetes mellitus", "250.00", "Diabetes mellitus");
  ASSERT_TRUE(QTest::qWaitFor([&] { return responses.received.size() == 1; }, kWaitMs));
  const auto& [response, results] = responses.received[0];
  // Response 0 marks a confirmed lookup. The results map carries both sets' codes by key, together
  // with the flag.
  EXPECT_EQ(response, 0u);
  EXPECT_EQ(results.value("icd10Code"), "E11.9");
  EXPECT_EQ(results.value("icd9Code"), "250.00");
  EXPECT_EQ(results.value("icd9Description"), "Diabetes mellitus");
  EXPECT_EQ(results.value("resultFlag"), 0x400000);

  // Close ends the window without a Response.
  const QDBusMessage second = caller.call(caller.object, kLookupInterface, "StartLookup",
                                          {"LookupCpt", "", "99213", QVariantMap()});
  // Without a handle_token the test cannot build the handle, so it takes the path from the reply.
  const QString secondHandle = second.arguments().value(0).value<QDBusObjectPath>().path();
  QPointer<TestWindow> secondWindow = nextWindow();
  ASSERT_FALSE(secondWindow.isNull());
  EXPECT_EQ(caller.call(secondHandle, kRequestInterface, "Close").type(),
            QDBusMessage::ReplyMessage);
  EXPECT_TRUE(QTest::qWaitFor([&] { return secondWindow.isNull(); }, kWaitMs));
  // Leaves time for a stray Response to arrive before checking that Close sent none. A second
  // Close finds the request removed and gets UnknownObject.
  QTest::qWait(100);
  EXPECT_EQ(responses.received.size(), 1u);
  EXPECT_EQ(caller.call(secondHandle, kRequestInterface, "Close").errorName(),
            "org.freedesktop.DBus.Error.UnknownObject");
}

}  // namespace
}  // namespace kes::server

#include "lookup_service_test.moc"
