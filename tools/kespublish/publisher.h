// Turns a compiled data folder (or some of its files) into a signed update package, its signed
// data-versions file and the manifest line that offers them, ready for any static web server.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kespublish {

struct PublishRequest {
  std::filesystem::path dataDir;   // the compiled data folder
  std::vector<std::string> files;  // names inside dataDir; empty: every plain file
  std::string secretKey;           // base64, as written by writeKeyPair
  std::filesystem::path
      updateDir;             // the server's update folder (served as .../halverndataupdates/)
  std::string packagePath;   // below updateDir: a folder, "/", the package file name
  std::string versionsPath;  // below updateDir; empty: no versions file
  std::string id;            // package identifier, e.g. 2013_3_002 (upper-cased)
  int edition = 16;
  std::string name;
  std::string description;
};

struct PublishResult {
  bool ok = false;
  std::string error;
  std::string manifestLine;
  std::vector<std::string> packedFiles;
};

// Writes packagePath, packagePath.sig and (when asked) versionsPath and versionsPath.sig below
// updateDir, each replaced in one step. The package holds the files and their data manifest
// (datafiles.manifest: size and CRC of each); the versions file lists every entry of
// dataDir/dataversions.ini, which itself stays out of the package.
PublishResult publish(const PublishRequest& request);

// Adds `line` to the manifest file (created when missing), replacing the file in one step. A
// line already there for the same package identifier is replaced in its place, so that a
// package published again is offered once.
bool appendManifestLine(const std::filesystem::path& manifest, const std::string& line,
                        std::string& error);

// "section^key^value" lines of every entry of an INI file.
std::string versionsFileText(const std::filesystem::path& iniFile);

// Creates a key pair: the secret key into `secretKeyFile` (mode 0600, never overwritten);
// returns the public key for the DATAUPDATES/PublicKey setting, or empty with `error`.
std::string writeKeyPair(const std::filesystem::path& secretKeyFile, std::string& error);

// The secret key stored in `secretKeyFile`, or empty.
std::string readSecretKey(const std::filesystem::path& secretKeyFile);

}  // namespace kespublish
