/*
 * Builds a signed update package from a compiled data folder. publish checks the request, picks
 * the data files and streams them, with a generated data manifest, into a tar.xz beside the
 * target. It then signs the archive's hash and only after that renames the archive into place.
 * When a versions path is given, the entries of dataversions.ini are flattened to caret-separated
 * lines, then written and signed the same way. The result's caret-separated manifest line is what
 * appendManifestLine merges into a CRLF manifest file, replacing any line with the same package
 * identifier.
 */
#include "publisher.h"

// Data versions are single-byte ANSI text: no character conversion.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "settings/atomic_file.h"
#include "store/data_manifest.h"
#include "updates/signature.h"

namespace kespublish {
namespace {

namespace fs = std::filesystem;
using kes::updates::ContentHash;
using kes::updates::hashBytes;
using kes::updates::hashFile;
using kes::updates::signFile;
using kes::updates::trustedComment;

constexpr const char* kVersionsIni = "dataversions.ini";

// ASCII letters only; every other byte is kept as it is.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

// The package identifier of a manifest line, upper case; empty for comments and other text.
std::string packageIdOf(const std::string& line) {
  // For example, "2013_3_002^16^D^..." gives "2013_3_002". A line starting with "//", or one with
  // no '^', gives empty text and so never matches a package.
  size_t caret = line.find('^');
  if (line.starts_with("//") || caret == std::string::npos) return {};
  return upper(line.substr(0, caret));
}

bool hasAny(const std::string& text, const char* chars) {
  return text.find_first_of(chars) != std::string::npos;
}

// What the client accepts as a path below the update folder: no "..", no absolute path.
bool isServerPath(const std::string& path) {
  // A caret or line break would break the caret-separated, line-based manifest line this path ends
  // up in.
  if (path.empty() || path.front() == '/' || hasAny(path, "\\^\r\n ")) return false;
  // Splits on '/' and rejects empty, "." and ".." parts. The empty-part check also rejects "a//b"
  // and a trailing '/'. For example, "2013/icd.tar.xz" gives the parts "2013" and "icd.tar.xz" and
  // passes, while "2013/../x" fails.
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    std::string part =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// The client stores a package under the part of its path after the first "/".
bool isPackagePath(const std::string& path) {
  // Requires exactly one '/' and a file name after it that does not start with '.'.
  // "2013/icd.tar.xz" passes; "icd.tar.xz" and "a/b/c" fail. isServerPath runs first, so a
  // trailing '/' is rejected before path[slash + 1] is read.
  size_t slash = path.find('/');
  return isServerPath(path) && slash != std::string::npos &&
         path.find('/', slash + 1) == std::string::npos && path[slash + 1] != '.';
}

// Parent folders are created first and an error there is ignored; it then shows up as the replace
// failing.
bool writeFileAtomically(const fs::path& file, const std::string& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (kes::replaceFileAtomically(file.string(), bytes) == kes::ReplaceStatus::Ok) return true;
  error = "cannot write " + file.string();
  return false;
}

// The data files to pack: not the versions file (the versions path carries it) and not the
// folder's manifest (the package gets one of its own).
std::vector<std::string> chosenFiles(const PublishRequest& r, std::string& error) {
  std::vector<std::string> names = r.files;
  std::error_code ec;
  if (names.empty()) {
    // Without explicit names, only regular files whose names isManifestedName accepts are taken. A
    // folder read error is kept in `error`.
    for (const auto& e : fs::directory_iterator(r.dataDir, ec)) {
      std::string n = e.path().filename().string();
      if (e.is_regular_file() && kes::store::isManifestedName(n)) names.push_back(n);
    }
    if (ec) error = "cannot read " + r.dataDir.string() + ": " + ec.message();
  }
  // Sorting fixes the archive order, whatever the folder listing or command-line order was.
  std::sort(names.begin(), names.end());
  // Explicit and listed names get the same checks, and the last problem found is what ends up in
  // `error`. symlink_status makes a symbolic link fail as not a plain file.
  for (const std::string& n : names) {
    if (!kes::store::isManifestedName(n)) {
      error = "not a data file name: " + n;
    } else if (!fs::is_regular_file(fs::symlink_status(r.dataDir / n))) {
      error = "not a plain file: " + (r.dataDir / n).string();
    }
  }
  // "No data files" is reported only when no other error was found.
  if (error.empty() && names.empty()) error = "no data files in " + r.dataDir.string();
  return names;
}

// Each entry is a regular file with mode 0644. Its size must equal the number of bytes written
// after the header.
bool writeEntryHeader(archive* a, const std::string& name, uint64_t size, std::string& error) {
  std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                      archive_entry_free);
  archive_entry_set_pathname(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  archive_entry_set_size(entry.get(), la_int64_t(size));
  if (archive_write_header(a, entry.get()) != ARCHIVE_OK) {
    error = archive_error_string(a);
    return false;
  }
  return true;
}

// Writes a tar.xz of the files and their manifest to `archiveFile`, streaming: a full data
// folder is large.
bool packFiles(const fs::path& dir, const std::vector<std::string>& names,
               const fs::path& archiveFile, std::string& error) {
  // Every file is described before the archive is opened, so an unreadable file fails before
  // anything is created. The sizes written in the headers come from these descriptions.
  kes::store::DataManifest manifest;
  for (const std::string& name : names) {
    std::optional<kes::store::DataFileEntry> entry = kes::store::describeFile(dir / name);
    if (!entry) {
      error = "cannot read " + (dir / name).string();
      return false;
    }
    manifest.push_back(*entry);
  }
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(),
                                                            archive_write_free);
  archive_write_set_format_pax_restricted(a.get());
  archive_write_add_filter_xz(a.get());
  archive_write_set_bytes_in_last_block(a.get(), 1);  // no padding after the compressed data
  std::error_code ec;
  fs::create_directories(archiveFile.parent_path(), ec);
  if (archive_write_open_filename(a.get(), archiveFile.c_str()) != ARCHIVE_OK) {
    error = "cannot write " + archiveFile.string();
    return false;
  }
  // Files are copied in 64 KiB blocks, so no file is held whole in memory.
  std::vector<char> block(1 << 16);
  for (const kes::store::DataFileEntry& file : manifest) {
    std::ifstream in(dir / file.name, std::ios::binary);
    if (!in) {
      error = "cannot read " + (dir / file.name).string();
      return false;
    }
    if (!writeEntryHeader(a.get(), file.name, file.size, error)) return false;
    // The gcount test also writes the final partial block, whose read sets failbit.
    while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0) {
      if (archive_write_data(a.get(), block.data(), size_t(in.gcount())) < 0) {
        error = archive_error_string(a.get());
        return false;
      }
    }
  }
  // The data manifest is the last entry, after every file it lists.
  const std::string listing = kes::store::formatDataManifest(manifest);
  if (!writeEntryHeader(a.get(), kes::store::kDataManifestName, listing.size(), error)) return false;
  if (archive_write_data(a.get(), listing.data(), listing.size()) < 0) {
    error = archive_error_string(a.get());
    return false;
  }
  // Closing flushes the xz stream; a failure here is reported like any write error.
  if (archive_write_close(a.get()) != ARCHIVE_OK) {
    error = archive_error_string(a.get());
    return false;
  }
  return true;
}

// Returns empty text when the request is acceptable. Name and description go into the
// caret-separated manifest line, so they must not hold '^' or line breaks.
std::string checkRequest(const PublishRequest& r) {
  if (r.id.empty() || hasAny(r.id, "^\r\n \t")) return "the identifier must be one word";
  if (hasAny(r.name, "^\r\n") || hasAny(r.description, "^\r\n")) {
    return "name and description must not hold '^' or line breaks";
  }
  if (!isPackagePath(r.packagePath)) {
    return "the package path must be a folder, '/' and a file name: " + r.packagePath;
  }
  if (!r.versionsPath.empty() && !isServerPath(r.versionsPath)) {
    return "not a usable versions path: " + r.versionsPath;
  }
  // A trial signature over the hash of no bytes tests the key before any file is written.
  if (signFile(hashBytes(""), "check", r.secretKey).empty()) return "the secret key is not valid";
  return {};
}

bool writeSignature(const fs::path& dir, const std::string& path, const ContentHash& hash,
                    const std::string& id, const std::string& secretKey, std::string& error) {
  // The trusted comment is built from the package path and identifier.
  std::string signature = signFile(hash, trustedComment(path, id), secretKey);
  if (signature.empty()) {
    error = "the secret key is not valid";
    return false;
  }
  // The signature is written to <path>.sig below the update folder.
  return writeFileAtomically(dir / (path + ".sig"), signature, error);
}

// Packs the files beside the package's place, signs them, then puts package and signature
// in place.
bool writePackage(const PublishRequest& r, const std::vector<std::string>& names, int64_t& bytes,
                  std::string& error) {
  // Packs to <target>.tmp, hashes it, writes the signature, then renames, so the signature is in
  // place before the package. On any failure the temporary archive is removed.
  const fs::path target = r.updateDir / r.packagePath;
  fs::path temp = target;
  temp += ".tmp";
  std::error_code ec;
  bool ok = packFiles(r.dataDir, names, temp, error);
  std::optional<ContentHash> hash = ok ? hashFile(temp) : std::nullopt;
  if (ok && !hash) error = "cannot read " + temp.string();
  ok = hash && writeSignature(r.updateDir, r.packagePath, *hash, r.id, r.secretKey, error);
  if (ok) {
    // The size is read from the temporary file before the rename; it becomes the size in KB on the
    // manifest line.
    bytes = int64_t(fs::file_size(temp, ec));
    fs::rename(temp, target, ec);
    if (ec) error = "cannot write " + target.string() + ": " + ec.message();
    ok = !ec;
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

}  // namespace

// Sections and keys come out in load order. For example, a section [S] with K=v gives "S^K^v\n".
// An unreadable file, or one with no keys, gives empty text, which publish reports as "no
// versions".
std::string versionsFileText(const fs::path& iniFile) {
  CSimpleIniA ini;
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  if (ini.LoadFile(iniFile.c_str()) != SI_OK) return {};
  std::string text;
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  sections.sort(CSimpleIniA::Entry::LoadOrder());
  for (const auto& section : sections) {
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(section.pItem, keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& key : keys) {
      text += std::string(section.pItem) + "^" + key.pItem + "^" +
              ini.GetValue(section.pItem, key.pItem, "") + "\n";
    }
  }
  return text;
}

PublishResult publish(const PublishRequest& request) {
  PublishResult result;
  PublishRequest r = request;
  // The identifier is upper-cased before the checks, so manifest lines and trusted comments carry
  // the upper-case form that packageIdOf compares.
  r.id = upper(r.id);
  result.error = checkRequest(r);
  if (!result.error.empty()) return result;
  result.packedFiles = chosenFiles(r, result.error);
  if (!result.error.empty()) return result;
  int64_t packageBytes = 0;
  // The package is placed before the versions file is made, so a failure with the versions file
  // comes after the package is already in place.
  if (!writePackage(r, result.packedFiles, packageBytes, result.error)) return result;
  if (!r.versionsPath.empty()) {
    std::string versions = versionsFileText(r.dataDir / kVersionsIni);
    if (versions.empty()) {
      result.error = "no versions in " + (r.dataDir / kVersionsIni).string();
      return result;
    }
    if (!writeFileAtomically(r.updateDir / r.versionsPath, versions, result.error) ||
        !writeSignature(r.updateDir, r.versionsPath, hashBytes(versions), r.id, r.secretKey,
                        result.error)) {
      return result;
    }
  }
  // Rounds up to whole KB: 1 byte gives 1, 1024 gives 1, 1025 gives 2.
  const int64_t sizeKB = (packageBytes + 1023) / 1024;
  // The fields are id, edition, "D", name, description, package path, versions path (empty when
  // none) and size in KB.
  result.manifestLine = r.id + "^" + std::to_string(r.edition) + "^D^" + r.name + "^" +
                        r.description + "^" + r.packagePath + "^" + r.versionsPath + "^" +
                        std::to_string(sizeKB);
  result.ok = true;
  return result;
}

bool appendManifestLine(const fs::path& manifest, const std::string& line, std::string& error) {
  // A missing manifest reads as empty, so the file is created holding only the new line.
  std::ifstream in(manifest, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  const std::string id = packageIdOf(line);
  std::string bytes;
  bool replaced = false;
  std::istringstream lines(text.str());
  for (std::string old; std::getline(lines, old);) {
    // Lines are split at LF, lose one trailing CR and are written back with CRLF, so the whole
    // file comes out CRLF.
    if (!old.empty() && old.back() == '\r') old.pop_back();
    // The first line with the same identifier is replaced in place; later lines with that
    // identifier are dropped.
    if (!id.empty() && packageIdOf(old) == id) {
      if (replaced) continue;  // a second old line of the package goes too
      old = line;
      replaced = true;
    }
    bytes += old + "\r\n";
  }
  // With no matching line, the new line goes at the end.
  if (!replaced) bytes += line + "\r\n";
  return writeFileAtomically(manifest, bytes, error);
}

std::string writeKeyPair(const fs::path& secretKeyFile, std::string& error) {
  kes::updates::KeyPair pair = kes::updates::generateKeyPair();
  // O_EXCL makes creation fail when the file exists, so an existing key is never replaced. The
  // mode 0600 applies at creation.
  int fd = ::open(secretKeyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create " + secretKeyFile.string() + " (an existing key is never replaced)";
    return {};
  }
  std::string text = pair.secretKey + "\n";
  // A single write; a short write counts as failure.
  bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    error = "cannot write " + secretKeyFile.string();
    return {};
  }
  return pair.publicKey;
}

// Reads only the first line, without the newline writeKeyPair adds. A missing file gives an empty
// key.
std::string readSecretKey(const fs::path& secretKeyFile) {
  std::ifstream in(secretKeyFile);
  std::string key;
  std::getline(in, key);
  return key;
}

}  // namespace kespublish
