// The lookup operations with the real lookup window, over the build's compiled data: a caller
// on a private bus asks, the window opens in the operation's mode with the caller's text
// searched, the test acts as the user (OK, Escape, the V-code question, the mapping sheet),
// and the reply carries what the window handed back.
#include "server/lookup_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

#include "codes/code_types.h"
#include "display/windows/tabular_list.h"
#include "edits/windows/mapping_sheet.h"
#include "lookup/windows/lookup_dialog.h"
#include "lookup/windows/lookup_questions.h"
#include "lookup/windows/testing/program_env.h"
#include "lookup_caller.h"
#include "private_bus.h"
#include "program_dir.h"
#include "recording_sink.h"
#include "server/lookup_operations.h"
#include "server/lookup_service.h"
#include "temp_dir.h"
#include "ui/qt_message_sink.h"

namespace kes::server {
namespace {

using lookup::CodeSetDialog;
using lookup::MBaseDialog;
using test::kWaitMs;
using test::waitFor;
using Caller = test::LookupCaller;

// Acts on the next "Overlapping Code Set" question from inside its event loop (the window
// asks it while it searches). Gives up after kWaitMs; `act` is then never called.
void whenCodeSetQuestion(std::function<void(CodeSetDialog&)> act) {
  auto* poll = new QTimer;
  auto deadline = std::make_shared<QDeadlineTimer>(kWaitMs);
  QObject::connect(poll, &QTimer::timeout, [poll, deadline, act] {
    auto* question = qobject_cast<CodeSetDialog*>(QApplication::activeModalWidget());
    if (!question && !deadline->hasExpired()) return;
    poll->stop();
    poll->deleteLater();
    if (question) act(*question);
  });
  poll->start(10);
}

class LookupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!env.ok()) GTEST_SKIP() << "no compiled data: run make data";
    ASSERT_TRUE(bus.running()) << bus.log();
    ASSERT_TRUE(service.publish());
    ASSERT_TRUE(caller.create());
  }

  // A lookup asked for and its window, once that has searched the caller's text.
  struct Lookup {
    QDBusPendingCall reply;
    MBaseDialog* window;
  };
  Lookup ask(const char* operation, const QString& code, const char* selector = nullptr,
             Caller* from = nullptr) {
    QDBusPendingCall reply = (from ? *from : caller).lookup(operation, code, "", selector);
    return {reply, nextWindow()};
  }

  // The next lookup window, once its search of the caller's text has run.
  MBaseDialog* nextWindow() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.size() > taken; }, kWaitMs));
    if (windows.size() <= taken) return nullptr;
    MBaseDialog* window = windows[taken++];
    // A code the window cannot show leaves OK disabled: the tests then see what it shows.
    (void)QTest::qWaitFor([&] { return window->okButton().isEnabled(); }, 2000);
    return window;
  }
  // kes-lookup as the caller, started with `arguments`; false when it is not built.
  bool startKesLookup(const QStringList& arguments) {
    const QString program =
        QString::fromStdString((test::buildProgramDir() / "kes-lookup").string());
    if (!QFile::exists(program)) return false;
    kesLookup.setProcessEnvironment(bus.clientEnvironment());
    kesLookup.start(program, arguments);
    return true;
  }
  // Presses the window's OK and returns the reply.
  static QVariantList pressOk(Lookup& lookup) {
    QTest::mouseClick(&lookup.window->okButton(), Qt::LeftButton);
    return waitFor(lookup.reply).arguments();
  }
  // The reply to a confirmed lookup of `code`, in the single or, by `flag`, the dual form.
  static QVariantList reply(const QString& code, const QString& description, int flag) {
    if (flag == kConfirmedIcd9) return {code, description, "", "", flag};
    if (flag == kConfirmedIcd10) return {"", "", code, description, flag};
    return {code, description, flag};
  }
  static QString listed(const MBaseDialog& window) {
    return QString::fromStdString(window.tabularList().codeAtLine().ToText());
  }

  lookup::testing::ProgramEnv env{QStringLiteral(KES_TEST_PROG_DIR)};
  test::RecordingSink sink;
  test::TempDir tmp;
  test::PrivateBus bus{tmp / "bus", tmp / "services"};
  QProcess kesLookup;  // a caller in a process of its own, when a test starts it
  std::vector<QPointer<MBaseDialog>> windows;
  size_t taken = 0;
  LookupService service{bus.connect(), [this](const LookupDialogRequest& request) {
                          std::unique_ptr<LookupDialog> made = createLookupDialog(request);
                          windows.emplace_back(qobject_cast<MBaseDialog*>(&made->window()));
                          return made;
                        }};
  Caller caller{bus};
};

TEST_F(LookupWindowTest, ACptLookupShowsTheCallersCodeInTheCptWindowAndRepliesWithIt) {
  // 99212: one of the invented CPT samples the data ships (no licensed CPT text).
  Lookup lookup = ask("LookupCpt", "99212");
  QPointer<MBaseDialog> window = lookup.window;
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window->mode(), 4);
  EXPECT_EQ(window->windowTitle(), "CPT Search");
  EXPECT_TRUE(window->isVisible() && window->isModal());
  EXPECT_EQ(window->searchEdit().text(), "99212");
  EXPECT_EQ(listed(*window), "99212") << "the search ran as the window opened";
  const QString description = window->chosenDescription();
  EXPECT_FALSE(description.isEmpty());
  EXPECT_FALSE(lookup.reply.isFinished()) << "the reply waits for the user";

  EXPECT_EQ(pressOk(lookup), (QVariantList{"99212", description, kConfirmed}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWaitMs))
      << "the window is deleted after the call";
}

TEST_F(LookupWindowTest, EachOperationOpensItsModeAndOkOrEscapeGiveItsReply) {
  struct Case {
    const char* operation;
    const char* selector;  // the dual operation's
    const char* code;
    int mode;
    int flag;  // on OK
  };
  const Case cases[] = {
      {"LookupDiagnosis", nullptr, "E11.9", 1, kConfirmed},
      {"LookupIcd9Procedure", nullptr, "45.13", 2, kConfirmed},
      {"LookupIcd9Vol1Vol3", nullptr, "250.00", 3, kConfirmed},
      {"LookupCpt", nullptr, "99212", 4, kConfirmed},
      {"LookupHcpcs", nullptr, "J1100", 5, kConfirmed},
      {"LookupProcedure", nullptr, "45.13", 6, kConfirmed},
      {"LookupIcd9Vol1Cpt", nullptr, "250.00", 7, kConfirmed},
      {"LookupAllCodes", nullptr, "J1100", 10, kConfirmed},
      {"LookupDiagnosisDual", "I9", "250.00", 1, kConfirmedIcd9},
      {"LookupDiagnosisDual", "i10", "E11.9", 8, kConfirmedIcd10},
      {"LookupDiagnosisDual", "Both", "E11.9", 9, kConfirmedIcd10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + (c.selector ? c.selector : ""));
    Lookup lookup = ask(c.operation, c.code, c.selector);
    ASSERT_NE(lookup.window, nullptr);
    EXPECT_EQ(lookup.window->mode(), c.mode);
    ASSERT_EQ(listed(*lookup.window), c.code);
    EXPECT_EQ(pressOk(lookup), reply(c.code, lookup.window->chosenDescription(), c.flag));

    lookup = ask(c.operation, c.code, c.selector);
    ASSERT_NE(lookup.window, nullptr);
    QTest::keyClick(&lookup.window->searchEdit(), Qt::Key_Escape);
    const QVariantList cancelled = c.selector ? QVariantList{"", "", "", "", kCancelled}
                                              : QVariantList{c.code, "", kCancelled};
    EXPECT_EQ(waitFor(lookup.reply).arguments(), cancelled);
  }
}

TEST_F(LookupWindowTest, ADualLookupHandsBackTheIcd10PickAndTheIcd9CodeChosenInTheMappingSheet) {
  Lookup lookup = ask("LookupDiagnosisDual", "E11.9", "i10");
  MBaseDialog* window = lookup.window;
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(listed(*window), "E11.9");
  const QString description = window->chosenDescription();

  // The mapping sheet as the toolbar opens it: its first mapped code, then MAP.
  edits::ui::MappingSheet sheet(window->currentCode());
  QObject::connect(&sheet, &edits::ui::MappingSheet::mappedCodeChosen, window,
                   &MBaseDialog::setMappedCodeText);
  QTreeView* gem = sheet.list(0);
  ASSERT_TRUE(gem && gem->model()->rowCount() > 0);
  gem->setCurrentIndex(gem->model()->index(0, 0));
  const QString mapped = gem->model()->index(0, 0).data().toString();
  QTest::mouseClick(sheet.mapButton(), Qt::LeftButton);
  ASSERT_EQ(window->targetEdit().text().section(' ', 0, 0), mapped);

  const QVariantList answer = pressOk(lookup);
  ASSERT_EQ(answer.size(), 5);
  EXPECT_EQ(answer[0], mapped);
  EXPECT_FALSE(answer[1].toString().isEmpty()) << "the mapped code's description";
  EXPECT_EQ(answer.mid(2), (QVariantList{"E11.9", description, kConfirmedIcd10}));
}

TEST_F(LookupWindowTest, AVCodeBothSetsShareComesBackInTheSetTheUserNamed) {
  for (const int flag : {kConfirmedIcd9, kConfirmedIcd10}) {
    SCOPED_TRACE(flag == kConfirmedIcd9 ? "ICD-9-CM" : "ICD-10-CM");
    bool asked = false;
    whenCodeSetQuestion([&](CodeSetDialog& question) {
      asked = true;
      QPushButton& answer = flag == kConfirmedIcd9 ? question.icd9Button() : question.icd10Button();
      QTest::mouseClick(&answer, Qt::LeftButton);
    });
    // "Both" is mode 9, which makes neither set primary: the window asks.
    Lookup lookup = ask("LookupDiagnosisDual", "v22.0", "Both");
    ASSERT_NE(lookup.window, nullptr);
    EXPECT_TRUE(asked);
    ASSERT_EQ(listed(*lookup.window), "V22.0");
    EXPECT_EQ(pressOk(lookup), reply("V22.0", lookup.window->chosenDescription(), flag));
  }
}

// The set named for the typed text no longer holds once another code is shown: here a viewer
// shows the ICD-10-CM V22.0 after the user named ICD-9-CM for the typed one.
TEST_F(LookupWindowTest, AVCodeShownAfterTheQuestionComesBackInTheSetOfItsBook) {
  whenCodeSetQuestion([](CodeSetDialog& question) { question.icd9Button().click(); });
  Lookup lookup = ask("LookupDiagnosisDual", "V22.0", "Both");
  ASSERT_NE(lookup.window, nullptr);
  ASSERT_EQ(lookup.window->resolvedCodeSet(), 2);
  lookup.window->showCodeText("V22.0#");
  ASSERT_EQ(lookup.window->currentCode().CodeType(), CT_ICD10CM);
  EXPECT_EQ(pressOk(lookup),
            reply("V22.0", lookup.window->chosenDescription(), kConfirmedIcd10));
}

TEST_F(LookupWindowTest, TwoCallersWorkInTwoWindowsAtOnce) {
  Caller second(bus);
  ASSERT_TRUE(second.create());
  Lookup first = ask("LookupCpt", "99212");
  Lookup other = ask("LookupHcpcs", "J1100", nullptr, &second);
  ASSERT_TRUE(first.window && other.window);
  EXPECT_TRUE(first.window->isVisible() && other.window->isVisible());

  EXPECT_EQ(pressOk(other).value(0), "J1100");
  EXPECT_FALSE(first.reply.isFinished());
  EXPECT_TRUE(first.window->isVisible());
  EXPECT_EQ(pressOk(first).value(0), "99212");
}

// A confirmation must carry a code: after a search that shows none, OK cannot be pressed.
TEST_F(LookupWindowTest, NoConfirmationWhileNoCodeIsShown) {
  Lookup lookup = ask("LookupCpt", "99212");
  ASSERT_NE(lookup.window, nullptr);
  lookup.window->searchEdit().setText("99999");  // not in the CPT book
  QTest::keyClick(&lookup.window->searchEdit(), Qt::Key_Return);
  ASSERT_TRUE(lookup.window->chosenCode().isEmpty());
  EXPECT_FALSE(lookup.window->okButton().isEnabled());
}

TEST_F(LookupWindowTest, ACallerKilledWhileTheWindowAsksAQuestionEndsBothAndFreesTheWindow) {
  if (!startKesLookup({"LookupDiagnosisDual", "--selector", "Both", "V22.0"})) GTEST_SKIP();
  bool asked = false;
  whenCodeSetQuestion([&](CodeSetDialog& question) {
    asked = true;
    kesLookup.kill();
    // Never hang the run: if the server leaves the question open, answer it after a while.
    QTimer::singleShot(kWaitMs, &question, [&question] { question.icd9Button().click(); });
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.empty(); }, kWaitMs));
  QPointer<MBaseDialog> window = windows[0];
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, kWaitMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWaitMs / 2))
      << "the question closes and the window is deleted";
  EXPECT_EQ(service.objectCount(), 1) << "only the test's own caller's object is left";
}

// A message box of the window's own code (not one of its windows) stays until it is answered;
// the window, whose code continues after it, lives until then.
TEST_F(LookupWindowTest, AWindowWhoseCallerWasKilledUnderAMessageBoxIsFreedOnlyAfterTheBox) {
  if (!startKesLookup({"LookupCpt"})) GTEST_SKIP();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.empty(); }, kWaitMs));
  QPointer<MBaseDialog> window = windows[0];
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, kWaitMs));
  ui::QtMessageSink boxes;
  bool windowLivedUnderTheBox = false;
  // Runs inside the box's event loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    kesLookup.kill();
    (void)QTest::qWaitFor([&] { return window.isNull() || !window->isVisible(); }, kWaitMs);
    QTest::qWait(200);
    windowLivedUnderTheBox = box && !window.isNull();
    if (box) box->accept();
  });
  QTest::keyClick(&window->searchEdit(), Qt::Key_Return);  // an empty search: a message
  EXPECT_TRUE(windowLivedUnderTheBox);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWaitMs));
}

}  // namespace
}  // namespace kes::server
