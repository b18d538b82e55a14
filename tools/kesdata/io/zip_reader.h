// Reading members of the published zip files (libzip). This is the compiler's one zip
// reader: the ICD-9-CM sources' readZipMember (sources/icd9cm/rtf_paragraphs.h) can be a
// one-line call of readZipEntry(zip, suffix).data instead of a second libzip reader.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kesdata {

struct ZipEntry {
  bool ok = false;
  std::string name;   // the member's full name inside the archive
  std::string data;   // its uncompressed bytes
  std::string error;  // why it could not be read; empty when ok
};

// The first member (in archive order) whose name ends with `nameSuffix`, compared without
// regard to ASCII case. Never throws; a missing archive or member gives ok = false.
ZipEntry readZipEntry(const std::filesystem::path& zip, std::string_view nameSuffix);

// The names of all members, in archive order; empty when the archive cannot be opened.
std::vector<std::string> listZipEntries(const std::filesystem::path& zip);

}  // namespace kesdata
