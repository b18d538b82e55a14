// Installing staged data at start-up, before any data file is opened.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "settings/ini.h"
#include "settings/log.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "store/data_manifest.h"
#include "updates/data_updates.h"
#include "updates/staged_files.h"

namespace kes::updates {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOperation = "DataUpdates::moveNewData()";

void logOnly(const std::string& message) { logError(kOperation, message, kUpdateLog); }

void showAndLog(const std::string& message) {
  kes::showMessage(std::string(kOperation) + " - " + message);
  logOnly(message);
}

// The log and hidden work files (unpacking folders) stay in the staging folder.
bool isStagedData(const std::string& name) {
  return !name.empty() && name.front() != '.' && name.find(".log") == std::string::npos;
}

// rename() replaces a data file in one step, so a reader never sees it half written. Only
// what rename cannot replace (a folder of that name) is deleted first.
bool moveIntoPlace(const fs::path& staged, const fs::path& target) {
  std::error_code ec;
  fs::rename(staged, target, ec);
  if (!ec) return true;
  if (fs::exists(fs::symlink_status(target, ec))) {
    if (!fs::remove(target, ec) || ec) logOnly("Couldn't delete file - " + target.string());
    fs::rename(staged, target, ec);
  }
  return !ec;
}

// A staged file is taken only when the staging record lists it and it still matches its entry:
// a file that arrived any other way, or was changed since, stays where it is.
bool isVerified(const fs::path& staged, const kes::store::DataManifest& record) {
  const std::string name = staged.filename().string();
  auto listed = std::find_if(record.begin(), record.end(),
                             [&](const auto& e) { return e.name == name; });
  if (listed == record.end()) return false;
  std::optional<kes::store::DataFileEntry> actual = kes::store::describeFile(staged);
  return actual && *actual == *listed;
}

// The data folder's manifest takes the entries of the staged files now in place (moved now, or
// by an earlier start that stopped before this step).
bool updateDataManifest(const fs::path& staging, const fs::path& data,
                        const kes::store::DataManifest& record) {
  kes::store::DataManifest manifest;
  const fs::path file = data / kes::store::kDataManifestName;
  if (kes::store::readDataManifest(file, manifest) == kes::store::ManifestRead::Damaged) {
    manifest.clear();
  }
  kes::store::DataManifest installed;
  for (const auto& entry : record) {
    std::error_code ec;
    if (!fs::exists(staging / entry.name, ec) && fs::file_size(data / entry.name, ec) == entry.size &&
        !ec) {
      installed.push_back(entry);
    }
  }
  kes::store::mergeDataManifest(manifest, installed);
  return kes::store::writeDataManifest(file, manifest);
}

}  // namespace

bool DataUpdates::moveNewData(const std::string& settingsPath) {
  const fs::path staging = kes::programPath(kStagingDir);
  const fs::path data = kes::programPath("data/");
  std::error_code ec;
  std::vector<std::string> names;
  fs::directory_iterator it(staging, ec);
  bool found = !ec && it != fs::directory_iterator();
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  if (!found) {
    fs::create_directories(staging, ec);  // the log lives there
    showAndLog("No files found.");
  } else if (ec) {
    showAndLog("Couldn't find next file.");
    return false;
  }
  std::sort(names.begin(), names.end());
  const kes::store::DataManifest record = stagedFiles(staging);
  for (const std::string& name : names) {
    if (!isStagedData(name)) continue;
    if (!isVerified(staging / name, record)) {
      logOnly("Not from a verified package, left in place - " + (staging / name).string());
      continue;
    }
    if (!moveIntoPlace(staging / name, data / name)) {
      showAndLog("Couldn't move file - " + (staging / name).string());
      return false;
    }
  }
  if (!record.empty()) {
    if (!updateDataManifest(staging, data, record)) {
      showAndLog("Couldn't write file - " + (data / kes::store::kDataManifestName).string());
      return false;
    }
    fs::remove(staging / kStagedManifest, ec);
  }
  writeIniString("DATAUPDATES", "HasNewData2Move", "0", settingsPath);
  writeUserInt("MISC", "DONTSHOW_EXITVERIFY", 0, "");
  return true;
}

}  // namespace kes::updates
