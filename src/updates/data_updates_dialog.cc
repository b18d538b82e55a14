#include "updates/data_updates_dialog.h"

#include "settings/ini.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"

namespace kes::updates {

std::unique_ptr<DataUpdates> makeDataUpdates(UpdateView& view) {
  const ProcessState& s = kes::state();
  return std::make_unique<DataUpdates>(
      view, readIniString("DATAUPDATES", "SerNum", "", s.settingsPath), kClientVariant,
      kProductVariant, s.productVersion, s.settingsPath);
}

ManifestScreen openDataUpdates(DataUpdates& updates, UpdateView& view) {
  ManifestScreen screen;
  if (!updates.loadManifest()) return screen;  // the log box tells why
  if (updates.items().empty()) {
    kes::showMessage(kNoUpdates, kDataUpdatesCaption);
    view.appendLog("");
    view.appendLog(" - No updates available at this time.");
    return screen;
  }
  for (const ManifestItem& item : updates.items()) {
    screen.rows.push_back({item.id, item.name, item.description, std::to_string(item.size)});
  }
  screen.updateEnabled = true;
  kes::showMessage(kUpdatesAvailable, kDataUpdatesCaption);
  return screen;
}

bool runDataUpdate(DataUpdates& updates, UpdateView& view) {
  if (updates.items().empty()) return false;
  view.clearLog();
  if (!updates.downloadAll()) {
    kes::showMessage(kDownloadFailed, kDataUpdatesCaption);
    return false;
  }
  kes::showMessage(kDownloadSucceeded, kDataUpdatesCaption);
  writeUserInt("MISC", "DONTSHOW_EXITVERIFY", 1, "");
  return true;
}

}  // namespace kes::updates
