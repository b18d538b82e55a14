// The data update client: reads the update server's manifest, downloads the offered packages,
// checks their signatures, unpacks them into the staging folder "DataUpdates/", records their
// data versions, and at the next start moves the staged files into "data/".
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updates/http_connection.h"
#include "updates/manifest.h"
#include "updates/package_extractor.h"

namespace kes::updates {

// The dialog's "Log Results:" box and "Total Progress:" bar.
class UpdateView {
 public:
  virtual ~UpdateView() = default;
  // One log line; the window adds the carriage return and line feed.
  virtual void appendLog(std::string_view line) = 0;
  virtual void clearLog() = 0;
  virtual void setProgress(int percent) = 0;  // 0 to 100
  // Asked about every 50 ms while a request or an unpacking runs: true stops the session. A
  // window handles its pending events here (its Cancel button among them).
  virtual bool cancelRequested() { return false; }
};

// Which desktop product asks: user-agent word, manifest file and the version key it updates.
enum class ClientVariant { Kes = 1, Zorv = 2, Tallo = 3 };

inline constexpr ClientVariant kClientVariant = ClientVariant::Zorv;
inline constexpr int kProductVariant = 16;

inline constexpr const char* kStagingDir = "DataUpdates/";
inline constexpr const char* kUpdateLog = "DataUpdates/DataUpdates.log";
inline constexpr const char* kPathPrefix = "halverndataupdates/";
inline constexpr const char* kDefaultServerName = "http://localhost:8080/updates/";
inline constexpr const char* kDefaultSupportPhone = "1-800-555-0100";
inline constexpr const char* kConnectionErrorCaption = "Data Update Connection Error";

// DATAUPDATES settings of our own besides ServerName, HasNewData2Move and Last_PktID:
// PublicKey (base64 Ed25519 key the packages must be signed with), NoProxy (hosts reached
// without the proxy), SupportPhone, MaxUnpackedMB (size limit of one package), SerNum (the
// installation identifier sent to the server), TimeLimitSeconds (the time every request may
// take, default 300) and SlowestKBPerSecond (a package may take its size in KB divided by this
// longer, default 16).
//
// The size field of a manifest line is the package's size in KB (as kespublish writes it): a
// download that grows past it (and a small margin) is stopped.

// "HasNewData2Move" of section "DATAUPDATES" reads exactly "1".
bool hasNewDataToMove(const std::string& settingsPath);

class DataUpdates {
 public:
  // Reads the server address and limits from `settingsPath` and creates the staging folder
  // in the program directory (kes::state().programDir).
  DataUpdates(UpdateView& view, std::string installationId, ClientVariant variant,
              int productVariant, std::string productVersion, std::string settingsPath);

  bool loadManifest();
  // Stops at the first item that fails or when the view asks to cancel. A failed or cancelled
  // item leaves nothing of its package in the staging folder.
  bool downloadAll();
  // True when the last session ended because the view asked to cancel.
  bool cancelled() const { return cancelled_; }

  const std::vector<ManifestItem>& items() const { return items_; }
  int64_t totalWeight() const { return totalWeight_; }
  const std::string& serverBase() const { return serverBase_; }

  // Moves every staged file into "data/", replacing each data file in one step. True when
  // every file was moved; "HasNewData2Move" then reads "0".
  static bool moveNewData(const std::string& settingsPath);

 private:
  bool openServerFile(const std::string& path, const BodyHandler& onBody, int64_t sizeKB = 0);
  bool fetchText(const std::string& path, size_t maxBytes, std::string& text);
  void reportStatus(const HttpResponse& response);
  bool processItem(const ManifestItem& item);
  bool downloadPackage(const ManifestItem& item, std::FILE* out, uint64_t& bytes);
  std::string verifyAndExtract(const ManifestItem& item, const std::filesystem::path& package,
                               const std::string& signature);
  bool recordVersions(const ManifestItem& item);
  long timeLimitMs(int64_t sizeKB) const;
  uint64_t downloadLimit(const ManifestItem& item) const;
  bool keepGoing();
  void credit(int64_t weight);
  void showProgress(int64_t inProgress = 0);
  void log(std::string_view line, bool shown = true);
  void connectionErrorBox(std::string_view what, std::string_view rawHeaders,
                          std::string_view advice);

  UpdateView& view_;
  ClientVariant variant_;
  int productVariant_;
  std::string productVersion_;
  std::string settingsPath_;
  std::string serverBase_;
  std::vector<std::string> headers_;
  std::string noProxy_;
  std::string publicKey_;
  std::string supportPhone_;
  ExtractLimits limits_;
  int64_t timeLimitSeconds_ = 300;
  int64_t slowestKBPerSecond_ = 16;
  std::filesystem::path stagingDir_;
  std::string operation_ = "DataUpdates::DataUpdates()";

  std::vector<ManifestItem> items_;
  int64_t totalWeight_ = 0;
  int64_t progress_ = 0;
  int shownPercent_ = 0;
  bool cancelled_ = false;
  std::string lastPackageId_;
  std::optional<HttpConnection> connection_;
};

}  // namespace kes::updates
