// The update server's manifest: one offered data package per line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kes::updates {

// One manifest line: id^edition^flag^name^description^package path^versions path^size.
struct ManifestItem {
  std::string id;  // upper case
  int64_t edition = 0;
  char flag = 0;  // kept, not used
  std::string name;
  std::string description;
  std::string packagePath;   // below the server base and path prefix
  std::string versionsPath;  // may be empty
  int64_t size = 0;          // progress weight, 0 to kMaxItemSize
};

inline constexpr int64_t kMaxItemSize = 1'000'000'000'000'000;

// The item list of one Data Updates session holds at most this many packages.
inline constexpr size_t kMaxOfferedItems = 20;

// Parses one line; nullopt for comments ("//") and lines of fewer than seven fields.
std::optional<ManifestItem> parseManifestLine(std::string_view line);

// True when a package with `id` and `edition` suits the installed data: its identifier starts
// with the installed year and release, is newer than the installed version, and its edition is
// not above ours. `productVersion` is "Version 2013.3.001" or empty.
bool isOffered(const ManifestItem& item, std::string_view productVersion, int productVariant);

struct Manifest {
  std::vector<ManifestItem> items;  // offered items in manifest order, at most kMaxOfferedItems
  size_t notListed = 0;             // offered lines beyond kMaxOfferedItems
  std::vector<std::string> repeated;  // identifiers listed again after their first line
  int64_t totalWeight = 0;          // sum of the listed items' sizes
};

Manifest parseManifest(std::string_view text, std::string_view productVersion, int productVariant);

}  // namespace kes::updates
