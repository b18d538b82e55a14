/*
 * Drives the Data Updates and Data Version dialogs through their widgets against a loopback update
 * server. Each Data Updates test starts from two signed packages published in SetUp, finds
 * controls by accessible name, and checks list contents, progress values, staged files, the
 * HasNewData2Move setting and the messages the recording sink caught. The cancel test times its
 * cancel by polling the log from a timer, which fires because the session processes events while
 * it runs.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

#include "recording_sink.h"
#include "updates/data_updates_dialog.h"
#include "updates/testing/update_env.h"
#include "updates/windows/data_updates_window.h"
#include "updates/windows/data_version_window.h"

namespace kes::updates {
namespace {

using testing::Answer;
using testing::UpdateEnv;

// Returns the first child of type T with that accessible name, or records a non-fatal failure and
// returns null.
template <typename T>
T* child(QWidget& parent, const QString& accessibleName) {
  for (T* w : parent.findChildren<T*>()) {
    if (w->accessibleName() == accessibleName) return w;
  }
  ADD_FAILURE() << "no " << accessibleName.toStdString();
  return nullptr;
}

class DataUpdatesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.manifest({env.publish("2013_3_002", "dir/a.tar.xz", {{"a.dat", "a"}}, "", "", 300),
                  env.publish("2013_3_003", "dir/b.tar.xz", {{"b.dat", "b"}}, "", "", 600)});
  }
  kes::test::RecordingSink sink;
  UpdateEnv env;
};

// From opening to the request to end the program, with the progress bar moving forward.
TEST_F(DataUpdatesWindowTest, UpdateDownloadsEveryOfferAndAsksToEndTheProgram) {
  DataUpdatesDialog dialog;
  dialog.show();
  QAbstractItemModel* list = child<QTableView>(dialog, "Available Data Updates")->model();
  // The offers only load once the event loop runs the timer that showEvent started, so the test
  // waits instead of reading at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rowCount() > 0; }));
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->data(list->index(1, 0)).toString(), "2013_3_003");
  EXPECT_EQ(list->data(list->index(1, 3)).toString(), "600");
  EXPECT_EQ(list->headerData(3, Qt::Horizontal).toString(), "Size");
  EXPECT_EQ(sink.texts(), std::vector<std::string>{kUpdatesAvailable});
  QPushButton* update = child<QPushButton>(dialog, "Update");
  ASSERT_TRUE(update->isEnabled());

  std::vector<int> shown;
  QProgressBar* bar = child<QProgressBar>(dialog, "Total Progress");
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { shown.push_back(v); });
  QSignalSpy shutdown(&dialog, &DataUpdatesDialog::shutdownRequested);
  // The click returns only after the whole session, since the session runs inside the clicked
  // handler on this thread.
  QTest::mouseClick(update, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.dataStaged());
  EXPECT_EQ(shutdown.count(), 1);
  // valueChanged fires only when the value changes, so a repeated percentage would appear once
  // here.
  EXPECT_EQ(shown, (std::vector<int>{11, 33, 55, 100}));
  EXPECT_EQ(sink.texts().back(), kDownloadSucceeded);
  EXPECT_TRUE(child<QPlainTextEdit>(dialog, "Log Results")
                  ->toPlainText()
                  .startsWith("Starting data updates session ..."));
  EXPECT_EQ(env.stagedFiles(), (std::vector<std::string>{"a.dat", "b.dat"}));
  // The client records the staged data under this key in the settings file.
  EXPECT_EQ(env.setting("HasNewData2Move"), "1");
}

// Cancel, Escape or the window's close button while the second package downloads: the session
// stops at once, the first package stays staged, nothing of the second does, no error message.
TEST_F(DataUpdatesWindowTest, CancelStopsTheDownloadCleanly) {
  // The package bytes match SetUp's; only the further Answer settings change, and the watcher
  // below cancels once this download is logged as under way.
  env.serve("dir/b.tar.xz",
            Answer{200, testing::makeTarXz(testing::withManifest({{"b.dat", "b"}})), {}, 40, 32});
  const std::string retrieving =
      "Retrieving - " + env.server.baseUrl() + kPathPrefix + "dir/b.tar.xz ...";
  enum How { Button, Escape, Close };
  for (How how : {Button, Escape, Close}) {
    SCOPED_TRACE(how);
    // The staging folder is removed before each pass so the check below sees only that pass's
    // files.
    std::filesystem::remove_all(env.dir / kStagingDir);
    sink.shown.clear();
    DataUpdatesDialog dialog;
    dialog.show();
    // Called directly so the offers are in place before Update is clicked; the deferred call from
    // showEvent then finds loaded_ set.
    dialog.loadOffers();
    QPushButton* cancel = child<QPushButton>(dialog, "Cancel");
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (!child<QPlainTextEdit>(dialog, "Log Results")
               ->toPlainText()
               .contains(QString::fromStdString(retrieving))) {
        return;
      }
      watcher.stop();
      // Each way reaches the dialog's reject while it is busy, which only records the cancel.
      if (how == Button) QTest::mouseClick(cancel, Qt::LeftButton);
      if (how == Escape) QTest::keyClick(&dialog, Qt::Key_Escape);
      if (how == Close) dialog.close();
    });
    watcher.start(10);
    // The click blocks until the session ends; the watcher still fires because the client's cancel
    // polls process events.
    QTest::mouseClick(child<QPushButton>(dialog, "Update"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.dataStaged());
    EXPECT_TRUE(child<QPlainTextEdit>(dialog, "Log Results")
                    ->toPlainText()
                    .endsWith(" *** Data update cancelled by the user."));
    // The first package finished before the cancel, so it stays staged.
    EXPECT_EQ(env.stagedFiles(), std::vector<std::string>{"a.dat"});
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kUpdatesAvailable});  // no error box
    // An empty result means this key was not written in any pass so far.
    EXPECT_EQ(env.setting("HasNewData2Move"), "");
  }
}

TEST_F(DataUpdatesWindowTest, HelpOpensItsTopicOrIsDisabled) {
  DataUpdatesDialog without;
  EXPECT_FALSE(child<QPushButton>(without, "Help")->isEnabled());
  std::vector<int> topics;
  // Clicking Help hands kDataUpdatesHelpTopic, 142, to the callback.
  DataUpdatesDialog with(nullptr, [&](int topic) { topics.push_back(topic); });
  QTest::mouseClick(child<QPushButton>(with, "Help"), Qt::LeftButton);
  EXPECT_EQ(topics, std::vector<int>{142});
}

TEST(DataVersionWindowTest, ShowsEachInstalledVersion) {
  kes::test::TempDir dir;
  kes::initProcessState(dir.path().string());
  dir.write("data/dataversions.ini", "[DATA_VERSIONS]\nCPT=CPT 2013\nCCI_1=v18.3\nLMRP=hidden\n" +
                                         std::string("ICD10CM=") + std::string(70, 'x') + "\n");
  DataVersionDialog dialog;
  auto value = [&](int control) {
    QLabel* label = dialog.findChild<QLabel*>(QString("value%1").arg(control));
    return label ? label->text().toStdString() : std::string("(none)");
  };
  EXPECT_EQ(value(8017), "CPT 2013");
  EXPECT_EQ(value(8009), "Unknown");
  EXPECT_EQ(value(8035), std::string(59, 'x'));
  // The four CCI versions are joined with commas; only CCI_1 is in the file, so the other three
  // show Unknown.
  EXPECT_EQ(value(8006), "Unknown, v18.3, Unknown, Unknown");
  EXPECT_EQ(value(8003), "(none)");  // the LCD row is hidden
  EXPECT_EQ(dialog.findChild<QLabel*>("label8016")->text(), "CPT codes and descriptions:");
  // Return is sent from the event loop once exec is running and reaches the default OK button.
  QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  // Resets the process state so later tests do not use the removed temporary directory.
  kes::initProcessState("");
}

}  // namespace
}  // namespace kes::updates
