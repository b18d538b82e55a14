/*
 * Reads members of a zip archive through libzip. openArchive opens the archive read-only into a
 * unique_ptr that discards the handle. readZipEntry scans members in archive order for the first
 * name with a case-insensitive suffix match and reads that member whole, and listZipEntries
 * returns all names. Failures come back in ZipEntry::error instead of being thrown.
 */
#include "io/zip_reader.h"

#include <zip.h>

#include <memory>

namespace kesdata {
namespace {

struct ArchiveCloser {
  // zip_discard closes the archive without writing anything back, which is all a read-only handle
  // needs.
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

Archive openArchive(const std::filesystem::path& zip, std::string* error) {
  int code = 0;
  zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &code);
  // On failure the libzip error code is turned into a message, and the returned Archive is empty.
  if (!z) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    *error = zip.string() + ": " + zip_error_strerror(&err);
    zip_error_fini(&err);
  }
  return Archive(z);
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    // Only ASCII A to Z are folded; all other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(suffix[i])) return false;
  }
  return true;
}

}  // namespace

ZipEntry readZipEntry(const std::filesystem::path& zip, std::string_view nameSuffix) {
  ZipEntry out;
  Archive archive = openArchive(zip, &out.error);
  if (!archive) return out;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive.get(), i, 0);
    if (!name || !endsWithNoCase(name, nameSuffix)) continue;
    out.name = name;
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known before the buffer can be allocated; out.name is already set, so a
    // failure still says which member it was.
    if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
      out.error = zip.string() + ": cannot stat " + out.name;
      return out;
    }
    zip_file_t* file = zip_fopen_index(archive.get(), i, 0);
    if (!file) {
      out.error = zip.string() + ": cannot open " + out.name;
      return out;
    }
    out.data.resize(st.size);
    // A zero-size member skips the read and succeeds with empty data.
    zip_int64_t got = st.size ? zip_fread(file, out.data.data(), st.size) : 0;
    zip_fclose(file);
    if (got != static_cast<zip_int64_t>(st.size)) {
      out.data.clear();
      out.error = zip.string() + ": cannot read " + out.name;
      return out;
    }
    out.ok = true;
    return out;
  }
  out.error = zip.string() + ": no member ending in " + std::string(nameSuffix);
  return out;
}

std::vector<std::string> listZipEntries(const std::filesystem::path& zip) {
  std::vector<std::string> names;
  std::string error;
  Archive archive = openArchive(zip, &error);
  if (!archive) return names;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(archive.get(), i, 0)) names.push_back(name);
  return names;
}

}  // namespace kesdata
