// Screenshots of the Preferences sheet, one per page.
#include <QApplication>
#include <QTabWidget>

#include "prefs/windows/preferences_sheet.h"
#include "qt_app_env.h"
#include "screenshot.h"
#include "settings/process_state.h"
#include "temp_dir.h"

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  kes::test::TempDir dir;
  kes::initProcessState(dir.path().string());
  // These labels are longer than the fixture's, so the Versions page is captured with its full
  // item text.
  dir.write("data/dataversions.ini",
            "[DATA_VERSIONS]\nCCI_0=CCI 19.0 (January 2013)\nCCI_1=CCI 18.3 (October 2012)\n"
            "CCI_2=CCI 18.2 (July 2012)\nCCI_3=CCI 18.1 (April 2012)\n");
  // Default values in the all-codes mode give all four pages. The empty CciEdits is never called
  // because the sheet is never accepted.
  kes::prefs::PreferencesSheet sheet(kes::prefs::PreferenceValues{}, kes::prefs::kAllCodesMode,
                                     {});
  bool ok = true;
  const char* names[] = {"preferences-copy", "preferences-search", "preferences-view",
                         "preferences-versions"};
  // names has four entries, one per tab of this mode.
  for (int page = 0; page < sheet.tabs().count(); ++page) {
    sheet.tabs().setCurrentIndex(page);
    ok &= kes::test::saveScreenshot(sheet, names[page]);
  }
  // Exits with 1 when any screenshot failed.
  return ok ? 0 : 1;
}
