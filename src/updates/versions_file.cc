/*
 * Parses the server's caret-separated versions text into section, key and value triples and writes
 * them into the program's data-versions INI file. serverLines does the splitting, the local checks
 * drop any line whose parts could not be written back unchanged, and writeVersionEntries writes
 * the rest one entry at a time.
 */
#include "updates/versions_file.h"

#include "settings/ini.h"
#include "settings/process_state.h"
#include "updates/data_versions.h"
#include "updates/text_lines.h"

namespace kes::updates {
namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool hasControl(std::string_view text) {
  for (char c : text) {
    // Any byte below 0x20 or DEL counts, so a tab is refused too; bytes above 0x7f pass because
    // the char is compared as unsigned.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// A section or key that would read back as something else in the INI file is refused.
bool usableSection(std::string_view s) {
  return !s.empty() && !hasControl(s) && s.find_first_of("[]") == std::string_view::npos;
}

bool usableKey(std::string_view k) {
  // Only the first character is checked against ';', '#' and '[', so a key such as "a;b" is
  // accepted.
  return !k.empty() && !hasControl(k) && k.find('=') == std::string_view::npos &&
         k.find_first_of(";#[") != 0;
}

}  // namespace

std::vector<VersionEntry> parseVersionsFile(std::string_view text) {
  std::vector<VersionEntry> entries;
  for (std::string_view line : serverLines(text)) {
    if (line.starts_with("//")) continue;
    size_t first = line.find('^');
    if (first == std::string_view::npos) continue;
    size_t second = line.find('^', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view section = trimmed(line.substr(0, first));
    std::string_view key = trimmed(line.substr(first + 1, second - first - 1));
    // The value keeps its leading blanks and any further carets: "S^K^ a^b " gives the value "
    // a^b".
    std::string_view value = line.substr(second + 1);
    while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
    if (!usableSection(section) || !usableKey(key) || hasControl(value)) continue;
    entries.push_back({std::string(section), std::string(key), std::string(value)});
  }
  return entries;
}

bool writeVersionEntries(const std::vector<VersionEntry>& entries) {
  const std::string file = kes::programPath(kDataVersionsFile);
  bool ok = true;
  // The write sits before && so one failed entry does not skip the later ones; the result is false
  // if any write failed.
  for (const VersionEntry& e : entries) ok = writeIniString(e.section, e.key, e.value, file) && ok;
  return ok;
}

}  // namespace kes::updates
