#include "settings/ini.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "settings/atomic_file.h"
#include "settings/process_state.h"

// Settings are single-byte ANSI text: no character conversion.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the template bodies, compiled here only
#include <SimpleIni.h>

namespace {

// What the platform's profile reading gives at most: a 255-byte buffer with its NUL.
constexpr size_t kMaxValueLength = 254;

std::string cut(std::string_view text) {
  return std::string(text.substr(0, std::min(text.size(), kMaxValueLength)));
}

// Section and key names are matched without regard to case, as the profile functions do.
void configure(CSimpleIniA& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetSpaces(false);
}

bool loadIni(CSimpleIniA& ini, const std::string& file) {
  configure(ini);
  return ini.LoadFile(file.c_str()) == SI_OK;
}

// The file's current content for a write: a missing file starts empty; a file that exists but
// cannot be read gives false, so that a write never replaces what it could not read.
bool loadForWrite(CSimpleIniA& ini, const std::string& file) {
  configure(ini);
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return errno == ENOENT;
  std::string bytes;
  char block[8192];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
  bool readAll = !std::ferror(f);
  std::fclose(f);
  return readAll && ini.LoadData(bytes) == SI_OK;
}

// The profile integer reading: optional blanks and sign, then leading decimal digits
// (wrapping like the platform's 32-bit conversion); a value without digits reads as 0.
int parseProfileInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + uint32_t(text[i] - '0');
  return int(negative ? 0u - value : value);
}

void ensureUserDataFolder() {
  std::error_code ec;
  std::filesystem::create_directories(kes::programPath("userdata"), ec);
}

}  // namespace

std::string readIniString(std::string_view section, std::string_view key,
                          std::string_view defaultText, const std::string& file) {
  CSimpleIniA ini;
  if (!loadIni(ini, file)) return cut(defaultText);
  const char* value =
      ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  return value ? cut(value) : cut(defaultText);
}

bool writeIniString(std::string_view section, std::string_view key, std::string_view text,
                    const std::string& file) {
  CSimpleIniA ini;
  if (!loadForWrite(ini, file)) return false;
  // A line break would end the value and start a line of its own in the file.
  std::string value(text.substr(0, text.find_first_of("\r\n")));
  if (ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), value.c_str()) < 0)
    return false;
  std::string bytes;
  if (ini.Save(bytes) != SI_OK) return false;
  return kes::replaceFileAtomically(file, bytes) == kes::ReplaceStatus::Ok;
}

int readIniInt(std::string_view section, std::string_view key, int defaultValue,
               const std::string& file) {
  std::string text = readIniString(section, key, "", file);
  return text.empty() ? defaultValue : parseProfileInt(text);
}

bool writeIniInt(std::string_view section, std::string_view key, int value,
                 const std::string& file) {
  return writeIniString(section, key, std::to_string(value), file);
}

std::string userFilePath(std::string_view user) {
  std::string name(user);
  if (name.empty()) return kes::programPath("userdata/.dat");
  return kes::programPath("userdata/" + name + "/" + name + ".dat");
}

std::string readUserString(std::string_view section, std::string_view key,
                           std::string_view defaultText, std::string_view user) {
  ensureUserDataFolder();
  return readIniString(section, key, defaultText, userFilePath(user));
}

bool writeUserString(std::string_view section, std::string_view key, std::string_view text,
                     std::string_view user) {
  ensureUserDataFolder();
  return writeIniString(section, key, text, userFilePath(user));
}

int readUserInt(std::string_view section, std::string_view key, int defaultValue,
                std::string_view user) {
  ensureUserDataFolder();
  return readIniInt(section, key, defaultValue, userFilePath(user));
}

bool writeUserInt(std::string_view section, std::string_view key, int value,
                  std::string_view user) {
  return writeUserString(section, key, std::to_string(value), user);
}
