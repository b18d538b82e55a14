// The data-versions file the update server publishes beside each package:
// one "section^key^value" entry per line, "//" comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kes::updates {

struct VersionEntry {
  std::string section;
  std::string key;
  std::string value;  // trailing white space removed
};

// Lines that cannot name an INI section and key (fewer than three fields, an empty section or
// key, or characters that would break the INI file) are skipped.
std::vector<VersionEntry> parseVersionsFile(std::string_view text);

// Writes each entry into data/dataversions.ini of the program directory; false when a write fails.
bool writeVersionEntries(const std::vector<VersionEntry>& entries);

}  // namespace kes::updates
