// Screenshots of the server's own windows: the lookup window as a lookup operation opens it
// (the caller's text searched at once), for `make run`'s all-codes lookup and a dual lookup
// of an ICD-10-CM code, and the "ZORV" window shown while staged data moves.
#include <QApplication>
#include <QDialog>

#include "lookup/windows/testing/program_env.h"
#include "qt_app_env.h"
#include "screenshot.h"
#include "server/lookup_dialog.h"
#include "server/startup_notice_window.h"

namespace {

bool shootLookup(const kes::server::LookupDialogRequest& request, const QString& name) {
  std::unique_ptr<kes::server::LookupDialog> lookup = kes::server::createLookupDialog(request);
  return kes::test::saveScreenshot(lookup->window(), name);
}

}  // namespace

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  // The windows write their preferences into a program directory of their own.
  kes::lookup::testing::ProgramEnv env(kes::test::screenshotProgDir());
  if (!env.ok()) return 1;
  bool ok = true;

  ok = shootLookup({10, "diabetes with foot ulcer", 0}, "server_lookup_all_codes") && ok;
  ok = shootLookup({8, "E11.9", 0}, "server_lookup_dual_icd10") && ok;

  kes::server::StartupNoticeWindow notice;
  notice.show(
      "New data identified.\n Please wait a few seconds while new data is transfered to correct "
      "location.");
  ok = kes::test::saveScreenshot(*notice.window(), "server_new_data_notice") && ok;
  notice.close();
  return ok ? 0 : 1;
}
