/*
 * Unpacks a tar package with libarchive into a scratch folder inside the staging folder, checks it
 * there, and only then moves its files into the staging folder. extractPackage creates the
 * ScratchDir, resolves its real path, and calls unpackAll. unpackAll checks each entry's name,
 * type, count and declared size before writing it, and streams its data through copyData, which
 * enforces the byte limits and reports progress through Reading. checkAgainstManifest then
 * compares the unpacked files with the package's own data manifest. On any error the function
 * returns early, and ScratchDir's destructor deletes whatever was unpacked.
 */
#include "updates/package_extractor.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "updates/staged_files.h"

namespace kes::updates {
namespace {

namespace fs = std::filesystem;

// Deleters, so the libarchive handles are freed on every early return of unpackAll.
struct ReaderCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderCloser>;
using Writer = std::unique_ptr<archive, WriterCloser>;

// A hidden folder that is removed with everything in it unless released.
class ScratchDir {
 public:
  // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder; on failure path_
  // stays empty, which extractPackage checks.
  explicit ScratchDir(const fs::path& parent) {
    std::string pattern = (parent / (std::string(kUnpackPrefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  // Uses the error_code overload, so a failed removal cannot throw out of the destructor.
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The plain file name an entry may have, or the reason it may not.
std::string checkEntryName(std::string_view name, std::string& plain) {
  while (name.starts_with("./")) name.remove_prefix(2);
  // Leading "./" pairs are stripped first, so "././a.dat" is accepted as "a.dat", and a bare "./"
  // ends up empty and is refused.
  if (name.empty()) return "entry without a name";
  if (name.front() == '/') return "absolute entry name " + std::string(name);
  // The ".." tests come before the slash test and give the more specific message; any name
  // containing a slash is refused on the next line anyway.
  if (name == ".." || name.starts_with("../") || name.find("/../") != std::string_view::npos ||
      name.ends_with("/..")) {
    return "entry name leaving the folder " + std::string(name);
  }
  if (name.find('/') != std::string_view::npos) return "entry in a sub-folder " + std::string(name);
  // This also refuses "." itself.
  if (name.front() == '.') return "hidden entry " + std::string(name);
  plain = name;
  return {};
}

std::string typeError(archive_entry* entry) {
  // Links are tested before the file type, so a link entry is refused as a link whatever type it
  // carries.
  if (archive_entry_hardlink(entry) || archive_entry_symlink(entry)) {
    return std::string("link entry ") + archive_entry_pathname(entry);
  }
  if (archive_entry_filetype(entry) != AE_IFREG) {
    return std::string("entry that is not a plain file ") + archive_entry_pathname(entry);
  }
  return {};
}

std::string libError(archive* a, const char* what) {
  const char* text = archive_error_string(a);
  return std::string(what) + (text ? std::string(": ") + text : std::string());
}

// The error text for a stop asked for by the progress handler; extractPackage recognises a cancel
// by comparing the error with this text.
constexpr const char* kCancelled = "unpacking cancelled";

struct Reading {
  const ExtractLimits& limits;
  const ExtractProgress& progress;
  // Size of the archive file on disk, 0 when it could not be read; progress is then never reported
  // and can never stop the work.
  uint64_t archiveBytes;
  uint64_t totalBytes = 0;

  // False when the caller asks to stop.
  bool report(archive* in) const {
    if (!progress || archiveBytes == 0) return true;
    // archive_filter_bytes with -1 counts the raw bytes read from the file, so the share follows
    // the compressed input: 3 MiB read of a 6 MiB file gives 0.5. The share is capped at 1.
    double share = double(archive_filter_bytes(in, -1)) / double(archiveBytes);
    return progress(share > 1 ? 1 : share);
  }
};

// Copies the entry's data, counting what it really unpacks to rather than trusting its header.
std::string copyData(archive* in, archive* out, uint64_t& entryBytes, Reading& reading) {
  const ExtractLimits& limits = reading.limits;
  uint64_t& totalBytes = reading.totalBytes;
  const void* block;
  size_t size;
  la_int64_t offset;
  for (;;) {
    int r = archive_read_data_block(in, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return {};
    if (r != ARCHIVE_OK) return libError(in, "reading archive");
    // Sizes come from the blocks actually returned and are checked before the block is written, so
    // no block past a limit reaches the disk. totalBytes runs across all entries, the package
    // manifest included.
    entryBytes += size;
    totalBytes += size;
    if (entryBytes > limits.maxEntryBytes || totalBytes > limits.maxTotalBytes) {
      return "package unpacks to more than the size limit";
    }
    if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) {
      return libError(out, "writing file");
    }
    // Progress is asked after every block, so a stop takes effect within one block.
    if (!reading.report(in)) return kCancelled;
  }
}

// Unpacks every entry into `dir`; returns the file names or sets `error`.
std::vector<std::string> unpackAll(const fs::path& file, const fs::path& dir, Reading& reading,
                                   std::string& error) {
  const ExtractLimits& limits = reading.limits;
  std::vector<std::string> names;
  Reader in(archive_read_new());
  // Any compression filter libarchive supports is accepted, but only the tar format.
  archive_read_support_filter_all(in.get());
  archive_read_support_format_tar(in.get());
  if (archive_read_open_filename(in.get(), file.c_str(), 1 << 16) != ARCHIVE_OK) {
    error = libError(in.get(), "opening archive");
    return {};
  }
  Writer out(archive_write_disk_new());
  // A second guard on top of checkEntryName: libarchive refuses paths with ".." and paths that
  // pass through a symbolic link, which is why extractPackage hands over a canonical folder.
  archive_write_disk_set_options(out.get(),
                                 ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS);
  archive_entry* entry;
  for (;;) {
    int r = archive_read_next_header(in.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK) {
      error = libError(in.get(), "reading archive");
      return {};
    }
    std::string name;
    error =
        checkEntryName(archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "", name);
    if (error.empty()) error = typeError(entry);
    // names holds the entries accepted so far, so with maxEntries 1 the second entry is refused.
    if (error.empty() && names.size() >= limits.maxEntries) error = "too many entries";
    // The declared size is only a first check; copyData still counts the real bytes.
    if (error.empty() && archive_entry_size_is_set(entry) &&
        uint64_t(archive_entry_size(entry)) > limits.maxEntryBytes) {
      error = "package unpacks to more than the size limit";
    }
    if (!error.empty()) return {};
    // The entry is written under its absolute path in the scratch folder, with permissions set to
    // 0644 whatever the archive held.
    archive_entry_set_pathname(entry, (dir / name).c_str());
    archive_entry_set_perm(entry, 0644);
    if (archive_write_header(out.get(), entry) != ARCHIVE_OK) {
      error = libError(out.get(), "creating file");
      return {};
    }
    uint64_t entryBytes = 0;
    error = copyData(in.get(), out.get(), entryBytes, reading);
    if (error.empty() && archive_write_finish_entry(out.get()) != ARCHIVE_OK) {
      error = libError(out.get(), "writing file");
    }
    if (!error.empty()) return {};
    names.push_back(name);
  }
  // Closing can still fail on the last file, and that refuses the package too.
  if (archive_write_close(out.get()) != ARCHIVE_OK) {
    error = libError(out.get(), "writing file");
    return {};
  }
  return names;
}

// Every unpacked file as the package's manifest lists it, and nothing more or less. Gives the
// reason the package is refused, or nothing.
std::string checkAgainstManifest(const fs::path& dir, const std::vector<std::string>& names,
                                 kes::store::DataManifest& manifest) {
  using kes::store::kDataManifestName;
  if (std::find(names.begin(), names.end(), kDataManifestName) == names.end()) {
    return std::string("package without its ") + kDataManifestName;
  }
  if (kes::store::readDataManifest(dir / kDataManifestName, manifest) !=
      kes::store::ManifestRead::Read) {
    return std::string("damaged ") + kDataManifestName;
  }
  for (const std::string& name : names) {
    if (name == kDataManifestName) continue;
    auto listed = std::find_if(manifest.begin(), manifest.end(),
                               [&](const auto& e) { return e.name == name; });
    if (listed == manifest.end()) return "file not in the package's manifest: " + name;
    // describeFile reads the unpacked file itself; nullopt, a different size or a different CRC
    // each refuse the package.
    std::optional<kes::store::DataFileEntry> actual = kes::store::describeFile(dir / name);
    if (!actual || actual->size != listed->size || actual->crc != listed->crc) {
      return "file differs from the package's manifest: " + name;
    }
  }
  // The reverse pass catches manifest entries that the package lacks.
  for (const auto& entry : manifest) {
    if (std::find(names.begin(), names.end(), entry.name) == names.end()) {
      return "file of the package's manifest missing: " + entry.name;
    }
  }
  return {};
}

}  // namespace

ExtractResult extractPackage(const fs::path& archiveFile, const fs::path& stagingDir,
                             const ExtractLimits& limits, const ExtractProgress& progress) {
  ExtractResult result;
  ScratchDir scratch(stagingDir);
  if (scratch.path().empty()) {
    result.error = "cannot create a folder in " + stagingDir.string();
    return result;
  }
  // Without symbolic links on the way: the secure extraction refuses paths that cross one.
  std::error_code ec;
  // The staging folder may be reached through a link; resolving it keeps the secure-symlink option
  // from refusing every entry.
  const fs::path unpackDir = fs::canonical(scratch.path(), ec);
  if (ec) {
    result.error = "cannot resolve " + scratch.path().string();
    return result;
  }
  const uintmax_t archiveBytes = fs::file_size(archiveFile, ec);
  // A size that cannot be read gives 0, which only turns progress reporting off.
  Reading reading{limits, progress, ec ? 0 : uint64_t(archiveBytes)};
  std::vector<std::string> names = unpackAll(archiveFile, unpackDir, reading, result.error);
  // The manifest check runs only after unpacking succeeded, since it needs the full set of names.
  if (result.error.empty()) result.error = checkAgainstManifest(unpackDir, names, result.manifest);
  if (!result.error.empty()) {
    // Returning here leaves every unpacked file in the scratch folder, which the ScratchDir
    // destructor removes.
    result.cancelled = result.error == kCancelled;
    return result;
  }
  for (const std::string& name : names) {
    // The package manifest is not moved; it is deleted with the scratch folder, and its entries
    // are returned in result.manifest.
    if (name == kes::store::kDataManifestName) continue;
    // The scratch folder lies inside stagingDir, and a file staged earlier under the same name is
    // replaced by the rename.
    fs::rename(scratch.path() / name, stagingDir / name, ec);
    // A rename error counts only while the source file still exists.
    if (ec && fs::exists(scratch.path() / name)) {
      result.error = "cannot stage " + name + ": " + ec.message();
      return result;
    }
  }
  result.ok = true;
  // Counts the manifest's entries, which the checks have matched one to one with the staged files.
  result.files = result.manifest.size();
  return result;
}

}  // namespace kes::updates
