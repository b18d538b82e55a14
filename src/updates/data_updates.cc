#include "updates/data_updates.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "settings/data_file.h"
#include "settings/ini.h"
#include "settings/log.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "updates/data_versions.h"
#include "updates/signature.h"
#include "updates/versions_file.h"

namespace kes::updates {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxServerName = 98;
constexpr size_t kMaxManifestBytes = size_t(4) << 20;
constexpr size_t kMaxVersionsBytes = size_t(1) << 20;
constexpr int kDefaultMaxUnpackedMB = 8192;
constexpr const char* kRule = "-----------------------------";
constexpr const char* kHashes = "###################################";

struct VariantInfo {
  const char* userAgent;
  const char* manifest;
  const char* versionKey;
};

VariantInfo infoOf(ClientVariant v) {
  switch (v) {
    case ClientVariant::Kes:
      return {"KesDesktop", "manifest_kes.txt", "KES_PV"};
    case ClientVariant::Zorv:
      return {"ZORVDesktop", "manifest_zorv.txt", "KES_PV"};
    case ClientVariant::Tallo:
      return {"TalloDesktop", "manifest_tallo.txt", "TALLO_PV"};
  }
  return {"ZORVDesktop", "manifest_zorv.txt", "KES_PV"};
}

// The installation identifier goes into a request header: line breaks would add headers.
std::string headerSafe(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
  }
  return out;
}

// The local name of a package must stay a plain file of the staging folder.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.front() != '.' &&
         name.find_first_of("/\\") == std::string_view::npos;
}

std::string withUnderscoresAsDots(std::string id) {
  std::replace(id.begin(), id.end(), '_', '.');
  return id;
}

}  // namespace

bool hasNewDataToMove(const std::string& settingsPath) {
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
  int maxMB = readIniInt("DATAUPDATES", "MaxUnpackedMB", kDefaultMaxUnpackedMB, settingsPath_);
  if (maxMB <= 0) maxMB = kDefaultMaxUnpackedMB;
  limits_.maxEntryBytes = limits_.maxTotalBytes = uint64_t(maxMB) << 20;
  stagingDir_ = kes::programPath(kStagingDir);
  std::error_code ec;
  fs::create_directories(stagingDir_, ec);
}

void DataUpdates::log(std::string_view line, bool shown) {
  logError(operation_, line, kUpdateLog);
  if (shown) view_.appendLog(line);
}

void DataUpdates::credit(int64_t weight) {
  progress_ += weight;
  if (totalWeight_ > 0) {
    view_.setProgress(int(std::clamp<int64_t>(progress_ * 100 / totalWeight_, 0, 100)));
  }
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
  kes::messages().show(text, kConnectionErrorCaption, Buttons::Ok);
}

void DataUpdates::reportStatus(const HttpResponse& r) {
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

bool DataUpdates::openServerFile(const std::string& path, const std::function<bool()>& onFound,
                                 const BodyHandler& onBody) {
  const std::string url = serverBase_ + kPathPrefix + path;
  if (!isHttpUrl(url)) {
    log(" *** Error: URL does not begin with http://");
    return false;
  }
  if (!connection_) connection_.emplace(HttpOptions{headers_, "Kes Desktop", noProxy_});
  log("Retrieving - " + url + " ...");
  auto onHeaders = [&](const HttpResponse& r) {
    if (r.status != 200) return false;
    log(" *** Status code:  200");
    log(" *** File found");
    return !onFound || onFound();
  };
  HttpResponse r = connection_->get(url, onHeaders, onBody);
  if (!r.handlerFailure.empty()) {
    log(" *** Error: " + r.handlerFailure);
    kes::showMessage(" *** Error: " + r.handlerFailure);
    return false;
  }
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
  return openServerFile(path, nullptr, [&](std::string_view block) {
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
  items_.clear();
  totalWeight_ = progress_ = 0;
  log("", false);
  log(kRule, false);
  log("Starting manifest session ...");
  std::string text;
  bool fetched = fetchText(infoOf(variant_).manifest, kMaxManifestBytes, text);
  connection_.reset();
  if (!fetched) return false;
  Manifest manifest = parseManifest(text, productVersion_, productVariant_);
  items_ = std::move(manifest.items);
  totalWeight_ = manifest.totalWeight;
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
  lastPackageId_.clear();
  bool all = true;
  for (const ManifestItem& item : items_) {
    all = processItem(item);
    connection_.reset();
    if (!all) break;
  }
  log(kRule, false);
  if (all && !lastPackageId_.empty()) {
    writeIniString("DATAUPDATES", "Last_PktID", lastPackageId_, settingsPath_);
    writeIniString("DATAUPDATES", "HasNewData2Move", "1", settingsPath_);
    writeIniString("MISC", infoOf(variant_).versionKey, withUnderscoresAsDots(lastPackageId_),
                   settingsPath_);
  }
  return all;
}

bool DataUpdates::downloadPackage(const ManifestItem& item, const fs::path& local,
                                  uint64_t& bytes) {
  std::FILE* out = nullptr;
  auto onFound = [&] {
    out = std::fopen(local.c_str(), "wb");
    if (!out) log(" *** Could not create output file - " + local.string());
    return out != nullptr;
  };
  auto onBody = [&](std::string_view block) {
    bytes += block.size();
    if (bytes > limits_.maxTotalBytes) {
      log(" *** Error: file too large - " + item.packagePath);
      return false;
    }
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      log(" *** Error: writing file - " + local.string());
      return false;
    }
    return true;
  };
  bool fetched = openServerFile(item.packagePath, onFound, onBody);
  if (out && std::fclose(out) != 0 && fetched) {
    log(" *** Error: writing file - " + local.string());
    fetched = false;
  }
  if (!fetched) {
    std::error_code ec;
    fs::remove(local, ec);
  }
  return fetched;
}

std::string DataUpdates::verifyAndExtract(const ManifestItem& item, const fs::path& package) {
  std::string signature;
  if (!fetchText(item.packagePath + ".sig", kMaxSignatureFile, signature)) {
    return "no signature file for " + item.packagePath;
  }
  std::optional<ContentHash> hash = hashFile(package);
  if (!hash) return "cannot read " + package.string();
  SignatureCheck check =
      verifyFile(signature, *hash, trustedComment(item.packagePath, item.id), publicKey_);
  if (check != SignatureCheck::Valid) return describe(check);
  ExtractResult extracted = extractPackage(package, stagingDir_, limits_);
  return extracted.ok ? std::string() : extracted.error;
}

bool DataUpdates::recordVersions(const ManifestItem& item) {
  std::string text;
  std::string signature;
  if (!fetchText(item.versionsPath, kMaxVersionsBytes, text) ||
      !fetchText(item.versionsPath + ".sig", kMaxSignatureFile, signature)) {
    return false;
  }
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
  size_t slash = item.packagePath.find('/');
  std::string localName = slash == std::string::npos ? "" : item.packagePath.substr(slash + 1);
  if (!isPlainFileName(localName)) {
    log(" *** Error: parsing source file - " + item.packagePath);
    return false;
  }
  const fs::path local = stagingDir_ / localName;
  uint64_t bytes = 0;
  if (!downloadPackage(item, local, bytes)) return false;
  log(" *** Download complete");
  credit(item.size / 3);

  std::error_code ec;
  if (bytes > 0) {
    log(" Extracting data - " + local.string() + " ...");
    // Out of the way of the unpacked files (one may have the package's name) and, being
    // hidden, never moved into data/.
    const fs::path held = stagingDir_ / ("." + localName);
    fs::rename(local, held, ec);
    const fs::path package = ec ? local : held;
    std::string refused = ec ? "cannot move " + local.string() : verifyAndExtract(item, held);
    fs::remove(package, ec);  // a downloaded package is never kept, and never run
    if (!refused.empty()) {
      log(" *** Error: extracting file - " + local.string());
      log(" *** " + refused, false);
      return false;
    }
    log(" *** Extraction successful!");
    credit(2 * (item.size / 3));
  } else {
    fs::remove(local, ec);
  }
  if (!item.versionsPath.empty() && !recordVersions(item)) return false;
  log("Data Update Successful!");
  lastPackageId_ = item.id;
  return true;
}

}  // namespace kes::updates
