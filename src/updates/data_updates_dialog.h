// What the Data Updates dialog shows and does, apart from the window itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "updates/data_updates.h"

namespace kes::updates {

inline constexpr const char* kDataUpdatesCaption = "Data Updates";
inline constexpr const char* kDataUpdatesIntro =
    "Any data sets listed below are available for download.  Only single users and "
    "administrators of network versions can perform this update.";
inline constexpr const char* kLoadingManifest = "Loading manifest!";
inline constexpr const char* kNoUpdates = "Data is current, no updates available at this time.";
inline constexpr const char* kUpdatesAvailable = "You have data sets available to download!";
inline constexpr const char* kDownloadSucceeded =
    "Data was successfully downloaded and extracted!\n\nTo complete this process the application "
    "must be shut down, then restarted.\n\nSelect 'OK' to shut down this application and then "
    "restart it as you normally would.";
inline constexpr const char* kDownloadFailed = "Error encountered during data download!";

struct UpdateListColumn {
  const char* title;
  int width;  // pixels
  bool rightAligned;
};
inline constexpr UpdateListColumn kUpdateListColumns[] = {
    {"ID", 60, false}, {"Name", 140, false}, {"Description", 315, false}, {"Size", 70, true}};

struct UpdateListRow {
  std::string id, name, description, size;
};

// The update client of this installation: settings file, product version and installation
// identifier (DATAUPDATES/SerNum) from the process state.
std::unique_ptr<DataUpdates> makeDataUpdates(UpdateView& view);

struct ManifestScreen {
  std::vector<UpdateListRow> rows;
  bool updateEnabled = false;
};

// Opening the dialog: loads the manifest and shows what is on offer.
ManifestScreen openDataUpdates(DataUpdates& updates, UpdateView& view);
// The second half, once `loaded` tells how loadManifest went (a window runs the first half
// under its busy cursor, and this one without).
ManifestScreen offersAfterLoading(DataUpdates& updates, UpdateView& view, bool loaded);

enum class UpdateOutcome {
  Staged,     // the application must now close; the next start installs the data
  Failed,     // "Error encountered during data download!" was shown
  Cancelled,  // the user stopped it; the log box says so
  Nothing,    // no package was offered
};

// The Update button. The dialog closes in every case once this returns.
UpdateOutcome runDataUpdate(DataUpdates& updates, UpdateView& view);
// Its second half: the message for how downloadAll went.
UpdateOutcome reportDataUpdate(DataUpdates& updates, bool downloaded);

}  // namespace kes::updates
