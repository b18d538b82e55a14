/*
 * Builds test packages in memory. makeTarXz writes a restricted pax tar through libarchive's xz
 * filter and appends every output block to a string. withManifest adds a data-manifest entry
 * describing the regular files. signBytes produces the signature-file text for bytes under a path
 * and package id.
 */
#include "updates/testing/package_fixture.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "store/data_manifest.h"

namespace kes::updates::testing {
namespace {

// Returning the full size tells libarchive that every byte was taken.
la_ssize_t appendTo(archive*, void* out, const void* data, size_t size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
  return la_ssize_t(size);
}

// Kinds without a case, including File and HardLink, get the regular-file type.
mode_t typeOf(TarEntry::Kind kind) {
  switch (kind) {
    case TarEntry::Directory:
      return AE_IFDIR;
    case TarEntry::Symlink:
      return AE_IFLNK;
    case TarEntry::CharDevice:
      return AE_IFCHR;
    case TarEntry::Fifo:
      return AE_IFIFO;
    default:
      return AE_IFREG;
  }
}

}  // namespace

std::string makeTarXz(const std::vector<TarEntry>& entries) {
  std::string out;
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  archive_write_add_filter_xz(a);
  if (archive_write_open(a, &out, nullptr, appendTo, nullptr) != ARCHIVE_OK) std::abort();
  for (const TarEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, typeOf(e.kind));
    archive_entry_set_perm(entry, 0644);
    if (e.kind == TarEntry::Symlink) archive_entry_set_symlink(entry, e.linkTarget.c_str());
    if (e.kind == TarEntry::HardLink) archive_entry_set_hardlink(entry, e.linkTarget.c_str());
    if (e.kind == TarEntry::CharDevice) archive_entry_set_rdev(entry, makedev(1, 3));
    // Only File entries carry a size and data. Every other kind is written as a header alone.
    if (e.kind == TarEntry::File) archive_entry_set_size(entry, la_int64_t(e.data.size()));
    archive_write_header(a, entry);
    if (e.kind == TarEntry::File) archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

std::vector<TarEntry> withManifest(std::vector<TarEntry> entries) {
  kes::store::DataManifest manifest;
  for (const TarEntry& e : entries) {
    if (e.kind != TarEntry::File) continue;
    const auto* bytes = reinterpret_cast<const Bytef*>(e.data.data());
    // A leading "./" is dropped, so "./a.dat" is listed as "a.dat". The checksum is zlib's crc32,
    // starting from the initial value that crc32_z returns for no data.
    manifest.push_back({e.name.starts_with("./") ? e.name.substr(2) : e.name, e.data.size(),
                        uint32_t(crc32_z(crc32_z(0L, Z_NULL, 0), bytes, e.data.size()))});
  }
  // Entries are sorted by name. The manifest is appended after this loop, so it never lists
  // itself.
  std::sort(manifest.begin(), manifest.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  entries.push_back({kes::store::kDataManifestName, kes::store::formatDataManifest(manifest)});
  return entries;
}

std::string signBytes(const std::string& bytes, const std::string& path, const std::string& id,
                      const KeyPair& key) {
  return signFile(hashBytes(bytes), trustedComment(path, id), key.secretKey);
}

}  // namespace kes::updates::testing
