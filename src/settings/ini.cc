#include "settings/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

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
bool loadIni(CSimpleIniA& ini, const std::string& file) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetSpaces(false);
  return ini.LoadFile(file.c_str()) == SI_OK;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Replaces `file` with `bytes` so that a crash leaves either the old or the new file whole.
bool replaceFileAtomically(const std::string& file, const std::string& bytes) {
  std::string tempPath = file + ".XXXXXX";
  int fd = ::mkstemp(tempPath.data());
  if (fd < 0) return false;
  struct stat old {};
  mode_t mode = 0644;
  if (::stat(file.c_str(), &old) == 0) mode = old.st_mode & 07777;
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tempPath.c_str(), file.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  std::string dir = std::filesystem::path(file).parent_path().string();
  int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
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
  loadIni(ini, file);  // a missing file starts empty
  // A line break would end the value and start a line of its own in the file.
  std::string value(text.substr(0, text.find_first_of("\r\n")));
  if (ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), value.c_str()) < 0)
    return false;
  std::string bytes;
  if (ini.Save(bytes) != SI_OK) return false;
  return replaceFileAtomically(file, bytes);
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
