/*
 * Writes and removes the two files that register zorv with the session bus. Both paths come from
 * registrationFiles under a data folder. registerServer writes the interface description first and
 * the service file second, and unregisterServer removes both. Failures come back as a message in
 * the caller's string when one is given.
 */
#include "server/registration.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "server/interface_description.h"
#include "userdata/user_file_io.h"

namespace kes::server {
namespace fs = std::filesystem;
namespace {

// The bus reads Exec= like a shell command line: a path with blanks, quotes or other
// special characters must be quoted to stay one word.
std::string quotedForExec(const std::string& path) {
  // An empty path counts as not plain, so it is written as '' and still stays one word.
  bool plain = !path.empty();
  for (unsigned char c : path)
    if (!(std::isalnum(c) || std::string_view("/._+-=:,@").find(char(c)) != std::string_view::npos))
      plain = false;
  if (plain) return path;
  std::string quoted = "'";
  // Each single quote closes the quoting, adds an escaped quote and reopens it: o'brien becomes
  // 'o'\''brien'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool writeFile(const fs::path& path, const std::string& text, std::string* error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // A folder that cannot be made, such as one whose name a plain file already holds, is reported
  // like a failed write.
  if (!ec && userdata::replaceFile(path.string(), text) == userdata::ReplaceResult::Ok) return true;
  if (error) *error = "cannot write " + path.string();
  return false;
}

bool removeFile(const fs::path& path, std::string* error) {
  std::error_code ec;
  // fs::remove leaves no error code for a path that does not exist, so an absent file passes.
  fs::remove(path, ec);
  if (!ec) return true;
  if (error) *error = "cannot remove " + path.string() + ": " + ec.message();
  return false;
}

}  // namespace

fs::path userDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && fs::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* entry = ::getpwuid(::getuid());
    home = entry ? entry->pw_dir : "/";
  }
  return fs::path(home) / ".local" / "share";
}

RegistrationFiles registrationFiles(const fs::path& dataHome) {
  return {dataHome / "dbus-1" / "services" / (std::string(kBusName) + ".service"),
          dataHome / "dbus-1" / "interfaces" / (std::string(kLookupInterface) + ".xml")};
}

std::string serviceFileText(const std::string& programPath) {
  return "[D-BUS Service]\nName=" + std::string(kBusName) + "\nExec=" + quotedForExec(programPath) +
         " -Embedding\n";
}

bool registerServer(const std::string& programPath, const fs::path& dataHome,
                    std::string* error) {
  // A line break would end the Exec= line and let the rest of the path be read as further lines of
  // the service file.
  if (programPath.find_first_of("\n\r") != std::string::npos) {
    if (error) *error = "the program path holds a line break";
    return false;
  }
  const RegistrationFiles files = registrationFiles(dataHome);
  return writeFile(files.interface, interfaceDocument(), error) &&
         writeFile(files.service, serviceFileText(programPath), error);
}

bool unregisterServer(const fs::path& dataHome, std::string* error) {
  const RegistrationFiles files = registrationFiles(dataHome);
  // Both removals run even when the first fails; when both fail, the second message overwrites the
  // first.
  bool serviceRemoved = removeFile(files.service, error);
  return removeFile(files.interface, error) && serviceRemoved;
}

}  // namespace kes::server
