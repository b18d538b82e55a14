/*
 * Connects the Data Updates dialog to DataUpdates. It builds the client from the process state,
 * turns the loaded manifest into list rows and messages, and maps the result of downloadAll to an
 * UpdateOutcome. Each action is split into two halves, so a window can run loadManifest or
 * downloadAll itself and then call the second half.
 */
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
  return offersAfterLoading(updates, view, updates.loadManifest());
}

ManifestScreen offersAfterLoading(DataUpdates& updates, UpdateView& view, bool loaded) {
  ManifestScreen screen;
  // No message box appears; the empty screen keeps the Update button off.
  if (!loaded) return screen;  // the log box tells why
  if (updates.items().empty()) {
    kes::showMessage(kNoUpdates, kDataUpdatesCaption, Icon::Information);
    view.appendLog("");
    view.appendLog(" - No updates available at this time.");
    return screen;
  }
  for (const ManifestItem& item : updates.items()) {
    // The size column is the manifest's KB figure as text, for example "4200".
    screen.rows.push_back({item.id, item.name, item.description, std::to_string(item.size)});
  }
  screen.updateEnabled = true;
  kes::showMessage(kUpdatesAvailable, kDataUpdatesCaption, Icon::Information);
  return screen;
}

UpdateOutcome runDataUpdate(DataUpdates& updates, UpdateView& view) {
  // Nothing offered means no download, and the log box is left unchanged.
  if (updates.items().empty()) return UpdateOutcome::Nothing;
  // Cleared first, so the box starts with this session's first line.
  view.clearLog();
  return reportDataUpdate(updates, updates.downloadAll());
}

UpdateOutcome reportDataUpdate(DataUpdates& updates, bool downloaded) {
  if (!downloaded) {
    if (updates.cancelled()) return UpdateOutcome::Cancelled;
    kes::showMessage(kDownloadFailed, kDataUpdatesCaption, Icon::Error);
    return UpdateOutcome::Failed;
  }
  kes::showMessage(kDownloadSucceeded, kDataUpdatesCaption, Icon::Information);
  // Written only on success; the failed-update test checks that it stays 0.
  writeUserInt("MISC", "DONTSHOW_EXITVERIFY", 1, "");
  return UpdateOutcome::Staged;
}

}  // namespace kes::updates
