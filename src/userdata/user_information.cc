/*
 * Keeps the user-data tree under a base directory, with one directory per login holding an INI
 * user file, and hashes passwords for that file. UserInformation fixes its base at construction
 * and creates it; every path method builds on that base. addUser creates the directory, then
 * writeUser fills the file, and on failure deleteUserDirectory undoes the directory. lastError_
 * keeps the message of the last failing step and is cleared by a step that completes. The free
 * functions at the end create the working user and work out the store paths for a lookup.
 */
#include "userdata/user_information.h"

#include <sodium.h>

#include <filesystem>
#include <system_error>

#include "settings/ini.h"
#include "settings/process_state.h"

namespace kes::userdata {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSection = "UserData";

// Adds the separator only when it is missing, so "/opt/x" and "/opt/x/" both become "/opt/x/", and
// "" becomes "/".
std::string withSlash(std::string_view dir) {
  std::string out(dir);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

std::string baseIn(std::string_view directory) {
  std::string base = withSlash(directory) + "userdata/";
  std::error_code ec;
  fs::create_directory(base, ec);  // a failure shows later, when the user files are written
  return base;
}

}  // namespace

std::string hashPassword(std::string_view password) {
  // sodium_init must succeed before any libsodium call; a failure gives the same empty result as a
  // failed hash.
  if (sodium_init() < 0) return {};
  char hashed[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hashed, password.data(), password.size(),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  // crypto_pwhash_str writes a nul-terminated string into the fixed buffer, so the view stops at
  // that nul and not at the buffer's end.
  std::string_view text(hashed);
  // sodium_bin2hex needs room for a terminating nul, so n bytes need 2n + 1 characters; the nul is
  // popped afterwards, leaving 2n hex digits.
  std::string hex(text.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(text.data()),
                 text.size());
  hex.pop_back();
  return hex;
}

UserInformation::UserInformation() : base_(baseIn(state().programDir)) {}

UserInformation::UserInformation(std::string_view directory) : base_(baseIn(directory)) {}

std::string UserInformation::userDirectory(std::string_view login) const {
  return base_ + std::string(login) + "/";
}

std::string UserInformation::userFilePath(std::string_view login) const {
  return userDirectory(login) + std::string(login) + ".dat";
}

bool UserInformation::userExists(std::string_view login) const {
  std::error_code ec;
  return fs::exists(userFilePath(login), ec);
}

bool UserInformation::addUser(std::string_view login, std::string_view password,
                              std::string_view fullName) {
  std::error_code ec;
  // The directory decides, not the user file: a directory left without its .dat file still makes
  // the add fail.
  if (fs::exists(userDirectory(login), ec)) return false;
  fs::create_directory(userDirectory(login), ec);
  // An empty password is replaced by the login, so addUser("SINGLEUSER", "", "") stores the hash
  // of "SINGLEUSER".
  current_ = {std::string(login), std::string(password.empty() ? login : password),
              std::string(fullName)};
  if (!writeUser(current_)) {
    // The directory is removed again, so a failed add leaves no login directory behind; if that
    // removal also fails, its message replaces writeUser's.
    deleteUserDirectory(login);
    return false;
  }
  return true;
}

// The three keys are written in order, and the first failing write stops the rest; the password is
// hashed anew on each call, so rewriting a user changes the stored value.
bool UserInformation::writeUser(const UserData& user) {
  const std::string file = userFilePath(user.loginName);
  if (!writeIniString(kSection, "LoginName", user.loginName, file)) {
    lastError_ = "Unable to update login name for user " + user.loginName;
    return false;
  }
  if (!writeIniString(kSection, "UserFullName", user.fullName, file)) {
    lastError_ = "Unable to update login name for user " + user.fullName;
    return false;
  }
  std::string hashed = hashPassword(user.password);
  if (hashed.empty() || !writeIniString(kSection, "Password", hashed, file)) {
    lastError_ = "Unable to update Password for user " + user.loginName;
    return false;
  }
  lastError_.clear();
  return true;
}

bool UserInformation::deleteUserDirectory(std::string_view login) {
  const std::string dir = userDirectory(login);
  std::error_code walk;
  // Only the directory's own entries are visited; an error while walking ends the loop quietly,
  // and the failure then shows in the directory removal below.
  for (fs::directory_iterator it(dir, walk), end; !walk && it != end; it.increment(walk)) {
    std::error_code ec;
    // Subdirectories are skipped and left in place, so the removal of the user directory then
    // fails because the directory is not empty.
    if (it->is_directory(ec)) continue;
    if (!fs::remove(it->path(), ec)) {
      lastError_ = "Unable to delete file " + it->path().string() + " from User information ";
      return false;
    }
  }
  // Without a trailing slash, so the error message reads like base + "jane".
  const std::string path = base_ + std::string(login);
  std::error_code ec;
  if (!fs::remove(path, ec)) {
    lastError_ = "Unable to delete User directory " + path + " from User information ";
    return false;
  }
  lastError_.clear();
  return true;
}

bool createWorkingUserIfMissing() {
  UserInformation users;
  if (users.userExists(kWorkingUser)) return false;
  // The result of addUser is ignored: true only means the user file was missing at the check.
  users.addUser(kWorkingUser, "", "");
  return true;
}

UserStorePaths userStorePaths(bool network) {
  // Each call builds its own UserInformation, which also creates the base directory when it is
  // missing.
  UserInformation users;
  UserStorePaths paths;
  paths.personalDirectory = users.userDirectory(kWorkingUser);
  paths.personalBookmarks = paths.personalDirectory + "bookmark.dat";
  if (network) {
    paths.sharedDirectory = users.userDirectory(kSharedUser);
    paths.globalBookmarks = paths.sharedDirectory + "bookmark.dat";
  }
  return paths;
}

}  // namespace kes::userdata
