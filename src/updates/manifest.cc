/*
 * Turns the update server's manifest text into the list of packages to offer. parseManifest splits
 * the text with serverLines and reads each line with parseManifestLine. It keeps a line only when
 * isOffered matches it against the installed version string and variant, then drops identifiers it
 * already holds and stops listing at kMaxOfferedItems. The installed version is first put into
 * identifier form (text after the first blank, upper case, dots as underscores), so both sides
 * compare as plain strings.
 */
#include "updates/manifest.h"

#include <algorithm>

#include "updates/text_lines.h"

namespace kes::updates {
namespace {

// Only ASCII letters change; every other byte, non-ASCII ones included, passes through as it is.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

// The installed version as package identifiers spell it: "2013.3.001" -> "2013_3_001".
std::string installedVersionId(std::string_view productVersion) {
  // With no blank the whole text is the version; an empty productVersion gives an empty
  // identifier.
  size_t blank = productVersion.find(' ');
  std::string v =
      upper(blank == std::string_view::npos ? productVersion : productVersion.substr(blank + 1));
  std::replace(v.begin(), v.end(), '.', '_');
  return v;
}

}  // namespace

std::optional<ManifestItem> parseManifestLine(std::string_view line) {
  if (line.starts_with("//")) return std::nullopt;
  std::vector<std::string_view> fields;
  // At most seven splits, so a line has at most eight fields and any further '^' stays in the size
  // field: "v^12 MB^x" gives versionsPath "v" and size 12.
  while (fields.size() < 7) {
    size_t caret = line.find('^');
    if (caret == std::string_view::npos) break;
    fields.push_back(line.substr(0, caret));
    line.remove_prefix(caret + 1);
  }
  fields.push_back(line);  // the last field is the rest of the line
  if (fields.size() < 7) return std::nullopt;

  ManifestItem item;
  item.id = upper(fields[0]);
  item.edition = leadingInteger(fields[1]);
  item.flag = fields[2].empty() ? '\0' : fields[2][0];
  item.name = fields[3];
  item.description = fields[4];
  item.packagePath = fields[5];
  item.versionsPath = fields[6];
  // The size only weighs the progress bar: bounded so that sums and percentages cannot overflow.
  item.size =
      fields.size() > 7 ? std::clamp<int64_t>(leadingInteger(fields[7]), 0, kMaxItemSize) : 0;
  return item;
}

bool isOffered(const ManifestItem& item, std::string_view productVersion, int productVariant) {
  std::string v = installedVersionId(productVersion);
  size_t first = v.find('_');
  // The prefix is the identifier up to its second underscore: "2013_3_001" gives "2013_3". With
  // fewer than two underscores it is empty, so the prefix test always passes.
  size_t second = first == std::string::npos ? std::string::npos : v.find('_', first + 1);
  std::string_view prefix =
      second == std::string::npos ? std::string_view() : std::string_view(v).substr(0, second);
  // item.id > v is a plain byte comparison, so "2013_3" counts as older than "2013_3_001", and an
  // empty id is never newer than an empty installed version.
  return item.id.starts_with(prefix) && item.id > v && item.edition <= productVariant;
}

Manifest parseManifest(std::string_view text, std::string_view productVersion, int productVariant) {
  Manifest manifest;
  for (std::string_view line : serverLines(text)) {
    std::optional<ManifestItem> item = parseManifestLine(line);
    if (!item || !isOffered(*item, productVersion, productVariant)) continue;
    // A package is installed once, however often the manifest lists it.
    if (std::any_of(manifest.items.begin(), manifest.items.end(),
                    [&](const ManifestItem& offered) { return offered.id == item->id; })) {
      manifest.repeated.push_back(item->id);
      continue;
    }
    if (manifest.items.size() == kMaxOfferedItems) {
      ++manifest.notListed;
      continue;
    }
    manifest.totalWeight += item->size;
    manifest.items.push_back(std::move(*item));
  }
  return manifest;
}

}  // namespace kes::updates
