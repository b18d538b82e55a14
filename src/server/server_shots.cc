// Screenshots of the server's own windows: the stand-in lookup window in a procedure and in
// the dual diagnosis mode, and the "ZORV" window shown while staged data moves.
#include <QApplication>

#include "qt_app_env.h"
#include "screenshot.h"
#include "server/stand_in_lookup_dialog.h"
#include "server/startup.h"
#include "server/startup_notice_window.h"
#include "settings/process_state.h"

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  kes::initProcessState(kes::test::screenshotProgDir().toStdString());
  kes::server::ServerData data;
  data.open();
  bool ok = true;

  kes::server::StandInLookupDialog cpt({4, "99213", 0});
  ok = kes::test::saveScreenshot(cpt, "server_stand_in_cpt") && ok;
  kes::server::StandInLookupDialog dual({9, "E11.9", 0});
  ok = kes::test::saveScreenshot(dual, "server_stand_in_dual") && ok;

  kes::server::StartupNoticeWindow notice;
  notice.show(
      "New data identified.\n Please wait a few seconds while new data is transfered to correct "
      "location.");
  ok = kes::test::saveScreenshot(*notice.window(), "server_new_data_notice") && ok;
  notice.close();
  return ok ? 0 : 1;
}
