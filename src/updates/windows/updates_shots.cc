// Screenshots of the Data Updates dialog (loading, offers, a download under way) and of the
// Data Version dialog, over a loopback update server and a temporary program directory.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "qt_app_env.h"
#include "recording_sink.h"
#include "screenshot.h"
#include "updates/testing/update_env.h"
#include "updates/windows/data_updates_window.h"
#include "updates/windows/data_version_window.h"

namespace {

using kes::updates::DataUpdatesDialog;
using kes::updates::testing::Answer;
using kes::updates::testing::TarEntry;
using kes::updates::testing::UpdateEnv;

std::string publishSamples(UpdateEnv& env) {
  std::string icd = env.publish("2013_3_002", "2013/icd10.tar.xz", {{"i10_index.dat", "index"}},
                                "", "", 10240);
  // Renamed after publishing: the list shows what a coder would see.
  icd.replace(icd.find("Name 2013_3_002^Description"), 27,
              "ICD-10-CM 2014^ICD-10-CM codes, descriptions, index and tabular listing");
  std::string cci = env.publish("2013_3_003", "2013/cci.tar.xz", {{"cciunbun_0.dat", "cci"}}, "",
                                "", 3312);
  cci.replace(cci.find("Name 2013_3_003^Description"), 27,
              "Medicare CCI v19.3^Current and three previous CCI edit versions");
  return icd + "\n" + cci;
}

// Runs `dialog`'s Update and calls `then` once the log shows that the second package's
// download is under way.
void whileDownloading(DataUpdatesDialog& dialog, UpdateEnv& env, const std::function<void()>& then) {
  const QString retrieving =
      QString::fromStdString(env.server.baseUrl() + kes::updates::kPathPrefix + "2013/cci.tar.xz ...");
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (!dialog.findChild<QPlainTextEdit*>()->toPlainText().contains(retrieving)) return;
    watcher.stop();
    then();
  });
  watcher.start(10);
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
    if (b->accessibleName() == "Update") b->click();
  }
}

}  // namespace

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  kes::test::RecordingSink quiet;  // the dialogs' message boxes are not part of the pictures
  bool ok = true;
  {
    UpdateEnv env;
    const std::string manifest = publishSamples(env) + "\r\n";
    env.serve("2013/cci.tar.xz",
              Answer{200, kes::updates::testing::makeTarXz(kes::updates::testing::withManifest(
                              {{"cciunbun_0.dat", std::string(20000, 'c')}})),
                     {}, 30, 256});
    // The manifest arrives slowly so that its loading can be seen.
    env.serve("manifest_zorv.txt", Answer{200, manifest, {}, 150, manifest.size() / 4});

    DataUpdatesDialog dialog;
    QTimer::singleShot(300, [&] { ok = kes::test::saveScreenshot(dialog, "data_updates_loading") && ok; });
    dialog.show();
    dialog.loadOffers();
    ok = kes::test::saveScreenshot(dialog, "data_updates_offers") && ok;
    const QSize normal = dialog.size();
    dialog.resize(dialog.minimumSizeHint());
    ok = kes::test::saveScreenshot(dialog, "data_updates_smallest") && ok;
    dialog.resize(normal);
    whileDownloading(dialog, env, [&] {
      QTimer::singleShot(400, [&] {
        ok = kes::test::saveScreenshot(dialog, "data_updates_progress") && ok;
        dialog.close();  // as Cancel: stops the session
      });
    });
  }
  {
    kes::test::TempDir dir;
    kes::initProcessState(dir.path().string());
    dir.write("data/dataversions.ini",
              "[DATA_VERSIONS]\nICD9=FY2013 (v30)\nCPT=CPT 2013\nHCPCS=HCPCS 2013 Q3\n"
              "ICD10CM=FY2014\nICD9-DRG=MS-DRG v30\nCCI_0=v19.3\nCCI_1=v19.2\nCCI_2=v19.1\n"
              "CCI_3=v19.0\nSURGICAL=2013 Q3\nMODIFIER=2013\n");
    kes::updates::DataVersionDialog dialog;
    ok = kes::test::saveScreenshot(dialog, "data_version") && ok;
    dialog.resize(dialog.minimumSizeHint());
    ok = kes::test::saveScreenshot(dialog, "data_version_smallest") && ok;
  }
  return ok ? 0 : 1;
}
