/*
 * Runs a data update session against an HTTP server. loadManifest fetches the variant's manifest
 * and parses it into items_ and totalWeight_. downloadAll then passes each item in order through
 * processItem, which fetches the package signature, downloads the package into a hidden temporary
 * file, verifies and unpacks it into the staging folder, and may record signed data versions.
 * Settings give the server, key, limits and headers at construction. The session writes
 * Last_PktID, HasNewData2Move and the version key only when every item succeeded. Progress is
 * weighted by item size: one third for the download, two thirds for extraction.
 */
#include "updates/data_updates.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "settings/data_file.h"
#include "settings/ini.h"
#include "settings/log.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "updates/data_versions.h"
#include "updates/signature.h"
#include "updates/staged_files.h"
#include "updates/versions_file.h"

namespace kes::updates {
namespace {

namespace fs = std::filesystem;

// The ServerName setting is cut to this many characters before the trailing slash is added.
constexpr size_t kMaxServerName = 98;
// 4 << 20 is 4,194,304 bytes, the most fetchText accepts for a manifest.
constexpr size_t kMaxManifestBytes = size_t(4) << 20;
// 1 << 20 is 1,048,576 bytes, the cap for a data versions file.
constexpr size_t kMaxVersionsBytes = size_t(1) << 20;
// The constructor shifts this by 20, so the default of 8192 MB becomes 8,589,934,592 bytes for one
// entry and for a whole package.
constexpr int kDefaultMaxUnpackedMB = 8192;
constexpr int kDefaultTimeLimitSeconds = 300;
constexpr int kDefaultSlowestKBPerSecond = 16;
// 7 * 24 * 3600 = 604,800 seconds, the cap that timeLimitMs applies however large a package is.
constexpr int64_t kLongestTimeLimitSeconds = int64_t(7) * 24 * 3600;
// 64 << 10 = 65,536 bytes of slack that downloadLimit adds on top of the stated size and one
// percent.
constexpr uint64_t kSizeMarginBytes = 64 << 10;
constexpr const char* kRule = "-----------------------------";
constexpr const char* kHashes = "###################################";

// The per-variant strings: the User-Agent word, the manifest file fetched, and the MISC key
// written after a full session.
struct VariantInfo {
  const char* userAgent;
  const char* manifest;
  const char* versionKey;
};

// Kes and Zorv share the KES_PV version key; only Tallo writes its own key.
VariantInfo infoOf(ClientVariant v) {
  switch (v) {
    case ClientVariant::Kes:
      return {"KesDesktop", "manifest_kes.txt", "KES_PV"};
    case ClientVariant::Zorv:
      return {"ZORVDesktop", "manifest_zorv.txt", "KES_PV"};
    case ClientVariant::Tallo:
      return {"TalloDesktop", "manifest_tallo.txt", "TALLO_PV"};
  }
  // Reached only for a value outside the three enumerators, such as a cast from 0; it gives Zorv's
  // strings.
  return {"ZORVDesktop", "manifest_zorv.txt", "KES_PV"};
}

// The installation identifier goes into a request header: line breaks would add headers.
std::string headerSafe(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Drops bytes below 0x20 and 0x7f. The unsigned cast keeps bytes from 0x80 up, so
    // "INST-7\r\nX" becomes "INST-7X".
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
  }
  return out;
}

// The local name of a package must stay a plain file of the staging folder.
bool isPlainFileName(std::string_view name) {
  // Rejects empty names, "." and "..", any name starting with a dot, and any slash or backslash.
  // The package path "dir/" yields "" and is therefore rejected.
  return !name.empty() && name != "." && name != ".." && name.front() != '.' &&
         name.find_first_of("/\\") == std::string_view::npos;
}

// For example, "2013_3_003" becomes "2013.3.003", the form stored under the version key.
std::string withUnderscoresAsDots(std::string id) {
  std::replace(id.begin(), id.end(), '_', '.');
  return id;
}

int positiveSetting(const char* key, int fallback, const std::string& settingsPath) {
  int value = readIniInt("DATAUPDATES", key, fallback, settingsPath);
  // Zero or negative settings fall back, so a TimeLimitSeconds of 0 gives the default 300 and
  // timeLimitMs never divides by zero.
  return value > 0 ? value : fallback;
}

// A hidden file in the staging folder that holds one download and goes with the object.
class DownloadFile {
 public:
  // mkstemp replaces the six X's and creates the file. When creation fails, path_ stays empty and
  // file_ null, and callers must check file().
  explicit DownloadFile(const fs::path& stagingDir) {
    std::string pattern = (stagingDir / (std::string(kDownloadPrefix) + "XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    file_ = fdopen(fd, "wb");
    // If fdopen fails, the descriptor is closed and the file unlinked, so no empty hidden file
    // remains.
    if (!file_) {
      ::close(fd);
      ::unlink(pattern.c_str());
      return;
    }
    path_ = pattern;
  }
  // Closes first, then removes the file by path. An object whose creation failed has an empty path
  // and removes nothing.
  ~DownloadFile() {
    close();
    std::error_code ec;
    if (!path_.empty()) fs::remove(path_, ec);  // a downloaded package is never kept, never run
  }
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  std::FILE* file() const { return file_; }
  const fs::path& path() const { return path_; }
  // Returns true when already closed. file_ is cleared so the destructor cannot call fclose a
  // second time.
  bool close() {
    if (!file_) return true;
    bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  fs::path path_;
  std::FILE* file_ = nullptr;
};

}  // namespace

bool hasNewDataToMove(const std::string& settingsPath) {
  // Any value other than exactly "1", including a missing key, reads as false.
  return readIniString("DATAUPDATES", "HasNewData2Move", "0", settingsPath) == "1";
}

DataUpdates::DataUpdates(UpdateView& view, std::string installationId, ClientVariant variant,
                         int productVariant, std::string productVersion, std::string settingsPath)
    : view_(view),
      variant_(variant),
      productVariant_(productVariant),
      productVersion_(std::move(productVersion)),
      settingsPath_(std::move(settingsPath)) {
  serverBase_ = readIniString("DATAUPDATES", "ServerName", kDefaultServerName, settingsPath_)
                    .substr(0, kMaxServerName);
  if (!serverBase_.empty() && serverBase_.back() != '/') serverBase_ += '/';
  headers_ = {"Accept: text/*", std::string("User-Agent: ") + infoOf(variant_).userAgent,
              "SerNum: " + headerSafe(installationId)};
  noProxy_ = readIniString("DATAUPDATES", "NoProxy", "", settingsPath_);
  publicKey_ = readIniString("DATAUPDATES", "PublicKey", "", settingsPath_);
  supportPhone_ = readIniString("DATAUPDATES", "SupportPhone", kDefaultSupportPhone, settingsPath_);
  int maxMB = positiveSetting("MaxUnpackedMB", kDefaultMaxUnpackedMB, settingsPath_);
  // Both limits get the same value: MaxUnpackedMB = 1 gives 1,048,576 bytes per entry and per
  // package.
  limits_.maxEntryBytes = limits_.maxTotalBytes = uint64_t(maxMB) << 20;
  timeLimitSeconds_ = positiveSetting("TimeLimitSeconds", kDefaultTimeLimitSeconds, settingsPath_);
  slowestKBPerSecond_ =
      positiveSetting("SlowestKBPerSecond", kDefaultSlowestKBPerSecond, settingsPath_);
  stagingDir_ = kes::programPath(kStagingDir);
  std::error_code ec;
  // A failure here is not reported; a missing folder shows up later when DownloadFile cannot
  // create its file.
  fs::create_directories(stagingDir_, ec);
}

void DataUpdates::log(std::string_view line, bool shown) {
  // Every line goes to the log file, tagged with operation_; shown = false keeps a line out of the
  // view's box.
  logError(operation_, line, kUpdateLog);
  if (shown) view_.appendLog(line);
}

void DataUpdates::credit(int64_t weight) {
  progress_ += weight;
  showProgress();
}

// The bar moves with the credited weight plus the share of the step in progress.
void DataUpdates::showProgress(int64_t inProgress) {
  // With no weight (an empty manifest or zero sizes) the bar is left as is and nothing is divided
  // by zero.
  if (totalWeight_ <= 0) return;
  // Worked example: totalWeight_ 900, progress_ 100, inProgress 0 gives 100 * 100 / 900 = 11
  // percent, clamped to 0..100.
  int percent = int(std::clamp<int64_t>((progress_ + inProgress) * 100 / totalWeight_, 0, 100));
  // The view is updated only when the whole percent changes, so many small blocks do not flood it.
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  view_.setProgress(percent);
}

bool DataUpdates::keepGoing() {
  // The view is polled only until the first cancel. The flag then sticks, and is logged once,
  // until loadManifest or downloadAll clears it.
  if (!cancelled_ && view_.cancelRequested()) {
    cancelled_ = true;
    log(" *** Data update cancelled by the user.");
  }
  return !cancelled_;
}

long DataUpdates::timeLimitMs(int64_t sizeKB) const {
  // Worked example: 300 s + 4200 KB / 16 = 562 s, which is 562,000 ms. A sizeKB of 0 (text files)
  // gives just the base 300 s.
  int64_t seconds = timeLimitSeconds_ + sizeKB / slowestKBPerSecond_;
  return long(std::min(seconds, kLongestTimeLimitSeconds) * 1000);
}

uint64_t DataUpdates::downloadLimit(const ManifestItem& item) const {
  // A size of 0 or less in the manifest gives no per-item bound beyond the package limit.
  if (item.size <= 0) return limits_.maxTotalBytes;
  uint64_t stated = uint64_t(item.size) << 10;
  // Worked example: 300 KB is 307,200 bytes; adding 3,072 and 65,536 gives 375,808, unless
  // maxTotalBytes is smaller.
  return std::min(limits_.maxTotalBytes, stated + stated / 100 + kSizeMarginBytes);
}

void DataUpdates::connectionErrorBox(std::string_view what, std::string_view rawHeaders,
                                     std::string_view advice) {
  std::string text =
      "Your Data Update can not be initiated.\n\nNETWORK USERS:  Please alert your "
      "administrator to the failed ";
  text += what;
  text += " error below:\n\n";
  text += rawHeaders;
  text += "\n\nNETWORK ADMINISTRATORS:  ";
  text += advice;
  text += " (" + supportPhone_ + ").";
  kes::messages().show(text, kConnectionErrorCaption, Buttons::Ok, Icon::Error);
}

void DataUpdates::reportStatus(const HttpResponse& r) {
  // Only 301-303 and 407 also open the connection error box. Those cases log the raw headers to
  // the file only.
  switch (r.status) {
    case 401:
      log(" *** Error: Access denied, invalid password.");
      break;
    case 404:
      log(" *** Error: Object not found.");
      break;
    case 407:
      log(" *** Error: Proxy Authentication Required.");
      log(" *** Error: " + r.rawHeaders, false);
      connectionErrorBox("Proxy Authentication", r.rawHeaders,
                         "Please disable authentication or eliminate proxy communication to enable "
                         "this feature.\nPlease call our technical support if Proxy "
                         "Authentication is required");
      break;
    case 301:
    case 302:
    case 303:
      log(" *** Error: Site was redirected.");
      log(" *** Error: " + r.rawHeaders, false);
      connectionErrorBox("Redirect", r.rawHeaders,
                         "Please eliminate proxy communication to enable this feature.\nPlease "
                         "call our technical support if Proxy Communication is required");
      break;
    default:
      log(" *** Error: Unhandled exeption - " + r.rawHeaders);
      break;
  }
}

bool DataUpdates::openServerFile(const std::string& path, const BodyHandler& onBody,
                                 int64_t sizeKB) {
  const std::string url = serverBase_ + kPathPrefix + path;
  if (!isHttpUrl(url)) {
    log(" *** Error: URL does not begin with http://");
    return false;
  }
  // The connection is created on first use and kept until a caller resets it, so all requests of
  // one manifest or one item share it.
  if (!connection_) connection_.emplace(HttpOptions{headers_, "Kes Desktop", noProxy_});
  log("Retrieving - " + url + " ...");
  auto onHeaders = [&](const HttpResponse& r) {
    // Any status other than 200 returns false, and the status lines are logged only for a 200.
    if (r.status != 200) return false;
    log(" *** Status code:  200");
    log(" *** File found");
    return true;
  };
  // The time limit depends on sizeKB. The request polls keepGoing, so the view's cancel stops a
  // transfer in progress.
  RequestOptions request{timeLimitMs(sizeKB), [this] { return keepGoing(); }};
  HttpResponse r = connection_->get(url, onHeaders, onBody, request);
  // keepGoing has already logged the cancel, so a cancelled request adds no further line.
  if (cancelled_) return false;  // said so already
  if (!r.handlerFailure.empty()) {
    log(" *** Error: " + r.handlerFailure);
    // A handler failure is also shown as a message, unlike the other errors here, which are only
    // logged.
    kes::showMessage(" *** Error: " + r.handlerFailure);
    return false;
  }
  if (r.timedOut) {
    log(" *** Error: time limit of " + std::to_string(request.timeLimitMs / 1000) +
        " seconds reached - " + path);
    return false;
  }
  // Status 0 means no response arrived, for example nothing listening, and falls through to the
  // error code check below.
  if (r.status != 0 && r.status != 200) {
    log(" *** Status code:  " + std::to_string(r.status));
    reportStatus(r);
    return false;
  }
  if (r.stoppedByCaller) return false;  // the handler has logged why
  if (r.error != 0) {
    char text[64];
    std::snprintf(text, sizeof text, " *** Error: (%d) - ", r.error);
    log(text + r.errorText);
    return false;
  }
  return true;
}

bool DataUpdates::fetchText(const std::string& path, size_t maxBytes, std::string& text) {
  text.clear();
  return openServerFile(path, [&](std::string_view block) {
    // The size is checked before appending, so text never grows past maxBytes and a larger file
    // stops the transfer.
    if (text.size() + block.size() > maxBytes) {
      log(" *** Error: file too large - " + path);
      return false;
    }
    text.append(block);
    return true;
  });
}

bool DataUpdates::loadManifest() {
  operation_ = "DataUpdates::loadManifest()";
  // State from an earlier session is cleared, so a failed load leaves no items and no weight.
  cancelled_ = false;
  items_.clear();
  totalWeight_ = progress_ = 0;
  log("", false);
  log(kRule, false);
  log("Starting manifest session ...");
  std::string text;
  bool fetched = fetchText(infoOf(variant_).manifest, kMaxManifestBytes, text);
  // Reset so the first package opens a new connection of its own.
  connection_.reset();
  if (!fetched) return false;
  // parseManifest gets the installed version and variant, so fewer items may be offered than there
  // are lines; the tests offer 2 of 4.
  Manifest manifest = parseManifest(text, productVersion_, productVariant_);
  items_ = std::move(manifest.items);
  totalWeight_ = manifest.totalWeight;
  // A repeated id goes to the log file only.
  for (const std::string& id : manifest.repeated) {
    log(" *** Listed more than once, offered once - " + id, false);
  }
  if (manifest.notListed > 0) {
    log(" *** " + std::to_string(manifest.notListed) +
        " more data sets are offered after this update is installed.");
  }
  log("Successful!");
  return true;
}

bool DataUpdates::downloadAll() {
  operation_ = "DataUpdates::downloadAll()";
  log(kRule, false);
  log("Starting data updates session ...");
  progress_ = 0;
  shownPercent_ = 0;
  cancelled_ = false;
  lastPackageId_.clear();
  removeUnfinishedWork(stagingDir_);
  bool all = true;
  for (const ManifestItem& item : items_) {
    // Stops at the first failing item. Items staged earlier stay in the staging folder.
    all = processItem(item);
    // Reset after every item, so each item's signature, package and versions requests share one
    // connection.
    connection_.reset();
    if (!all) break;
  }
  log(kRule, false);
  // Settings are written only when every item succeeded and at least one was processed; an empty
  // item list writes nothing.
  if (all && !lastPackageId_.empty()) {
    writeIniString("DATAUPDATES", "Last_PktID", lastPackageId_, settingsPath_);
    writeIniString("DATAUPDATES", "HasNewData2Move", "1", settingsPath_);
    // For example, a last id of 2013_3_003 is stored as 2013.3.003 under KES_PV or TALLO_PV.
    writeIniString("MISC", infoOf(variant_).versionKey, withUnderscoresAsDots(lastPackageId_),
                   settingsPath_);
  }
  return all;
}

bool DataUpdates::downloadPackage(const ManifestItem& item, std::FILE* out, uint64_t& bytes) {
  const uint64_t limit = downloadLimit(item);
  // The stated size in KB as bytes: 300 becomes 307,200. Zero means the progress share is not
  // shown.
  const uint64_t expected = item.size > 0 ? uint64_t(item.size) << 10 : 0;
  auto onBody = [&](std::string_view block) {
    bytes += block.size();
    // Counted before writing, so the file never holds more than limit bytes and the transfer stops
    // at the first block past it.
    if (bytes > limit) {
      log(" *** Error: file too large - " + item.packagePath + " (more than " +
          std::to_string(limit) + " bytes)");
      return false;
    }
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      log(" *** Error: writing file - " + item.packagePath);
      return false;
    }
    if (expected > 0) {
      double share = double(std::min(bytes, expected)) / double(expected);
      // The download is worth item.size / 3. Halfway through a 300 KB package, the in-progress
      // value is 50 on top of the credits.
      showProgress(int64_t(double(item.size / 3) * share));
    }
    return true;
  };
  return openServerFile(item.packagePath, onBody, item.size);
}

std::string DataUpdates::verifyAndExtract(const ManifestItem& item, const fs::path& package,
                                          const std::string& signature) {
  // Returns an empty string on success, or the reason for refusal, which processItem logs.
  std::optional<ContentHash> hash = hashFile(package);
  if (!hash) return "cannot read " + package.string();
  SignatureCheck check =
      verifyFile(signature, *hash, trustedComment(item.packagePath, item.id), publicKey_);
  if (check != SignatureCheck::Valid) return describe(check);
  // The extraction share: 2 * (300 / 3) = 200 for a 300 KB item.
  const int64_t weight = 2 * (item.size / 3);
  ExtractResult extracted = extractPackage(package, stagingDir_, limits_, [&](double share) {
    // The unpacker reports its fraction done, and the return value of keepGoing lets the view stop
    // it.
    showProgress(int64_t(double(weight) * share));
    return keepGoing();
  });
  if (!extracted.ok) return extracted.error;
  if (!recordStagedFiles(stagingDir_, extracted.manifest)) {
    return std::string("cannot write ") + (stagingDir_ / kStagedManifest).string();
  }
  return {};
}

bool DataUpdates::recordVersions(const ManifestItem& item) {
  std::string text;
  std::string signature;
  // The versions file and its signature come through the same size-capped fetch; a missing
  // signature fails the item.
  if (!fetchText(item.versionsPath, kMaxVersionsBytes, text) ||
      !fetchText(item.versionsPath + ".sig", kMaxSignatureFile, signature)) {
    return false;
  }
  // The text is checked against versionsPath and the item id, so a versions file signed for
  // another path is refused.
  SignatureCheck check = verifyFile(signature, hashBytes(text),
                                    trustedComment(item.versionsPath, item.id), publicKey_);
  if (check != SignatureCheck::Valid) {
    log(" *** Error: verifying data versions file - " + item.versionsPath);
    log(std::string(" *** ") + describe(check), false);
    return false;
  }
  log(" *** Writing DataVersion entries");
  if (!writeVersionEntries(parseVersionsFile(text))) {
    log(std::string(" *** Error: writing file - ") + kDataVersionsFile);
    return false;
  }
  return true;
}

bool DataUpdates::processItem(const ManifestItem& item) {
  log(kHashes);
  log("Processing - " + item.name);
  log(kHashes);
  // The local name is everything after the first slash: "dir/icd.tar.xz" gives "icd.tar.xz".
  // "p.tar.xz" gives "", and "dir/../../p.tar.xz" still contains a slash, so both are rejected.
  size_t slash = item.packagePath.find('/');
  std::string localName = slash == std::string::npos ? "" : item.packagePath.substr(slash + 1);
  if (!isPlainFileName(localName)) {
    log(" *** Error: parsing source file - " + item.packagePath);
    return false;
  }
  // The package is known by its local name; its bytes go to a hidden file that nothing moves
  // into data/, whatever happens to the session.
  const fs::path local = stagingDir_ / localName;
  auto refuse = [&](const std::string& why) {
    // A cancel is already logged by keepGoing, so a refusal caused by it adds nothing.
    if (cancelled_) return false;
    log(" *** Error: extracting file - " + local.string());
    log(" *** " + why, false);
    return false;
  };
  // The signature first: nothing is downloaded for a package that cannot be checked.
  std::string signature;
  if (!fetchText(item.packagePath + ".sig", kMaxSignatureFile, signature)) {
    return refuse("no signature file for " + item.packagePath);
  }
  // The hidden file is removed when this object goes out of scope, whatever outcome follows.
  DownloadFile download(stagingDir_);
  if (!download.file()) {
    log(" *** Could not create output file - " + local.string());
    return false;
  }
  uint64_t bytes = 0;
  bool fetched = downloadPackage(item, download.file(), bytes);
  // A close error is reported only when the download itself succeeded, so a failed transfer does
  // not log a second error.
  if (!download.close() && fetched) {
    log(" *** Error: writing file - " + local.string());
    fetched = false;
  }
  if (!fetched) return false;
  // An empty body is refused without any hashing or unpacking.
  if (bytes == 0) return refuse("the server sent an empty package");
  log(" *** Download complete");
  // Credits the same size / 3 that downloadPackage showed as in progress, so the bar does not go
  // back.
  credit(item.size / 3);

  log(" Extracting data - " + local.string() + " ...");
  std::string refused = verifyAndExtract(item, download.path(), signature);
  if (!refused.empty()) return refuse(refused);
  log(" *** Extraction successful!");
  credit(2 * (item.size / 3));
  // Items without a versions path skip this step. A versions failure fails the item even though
  // its files are already staged.
  if (!item.versionsPath.empty() && !recordVersions(item)) return false;
  log("Data Update Successful!");
  // Set only after every step succeeded, so the id downloadAll writes is that of the last complete
  // item.
  lastPackageId_ = item.id;
  return true;
}

}  // namespace kes::updates
