// Users and the user-data tree: program directory + "userdata/", one directory per login
// holding the user file (login + ".dat"), "bookmark.dat" and the two sticky-note files.
#pragma once

#include <string>
#include <string_view>

#include "settings/settings_keys.h"

namespace kes::userdata {

constexpr std::string_view kWorkingUser = keys::kWorkingUser;
constexpr std::string_view kSharedUser = "Admin";

struct UserData {
  std::string loginName;
  std::string password;  // as given; only its salted hash is stored
  std::string fullName;
};

// The password as stored: a one-way hash with a random salt made anew on every call, salt,
// hash and parameters together (libsodium's password-hash string), as hexadecimal text.
// Empty when hashing failed.
std::string hashPassword(std::string_view password);

class UserInformation {
 public:
  // Base directory: the program directory + "userdata/", created when missing.
  UserInformation();
  // Base directory: `directory` (a "/" added when it has none) + "userdata/", created when missing.
  explicit UserInformation(std::string_view directory);

  std::string userDirectory(std::string_view login) const;
  std::string userFilePath(std::string_view login) const;
  bool userExists(std::string_view login) const;
  bool addUser(std::string_view login, std::string_view password, std::string_view fullName);
  bool writeUser(const UserData& user);
  bool deleteUserDirectory(std::string_view login);

  const std::string& lastError() const { return lastError_; }
  const std::string& baseDirectory() const { return base_; }

 private:
  std::string lastError_;
  UserData current_;
  std::string base_;
};

// Creates the working user when its user file is missing (at the start of a lookup).
// True when the user was created at this start, whatever the creation gave.
bool createWorkingUserIfMissing();

// Where the bookmark and sticky-note stores of a lookup live.
struct UserStorePaths {
  std::string personalDirectory;  // userdata/SINGLEUSER/
  std::string sharedDirectory;    // userdata/Admin/ in a network installation, else empty
  std::string personalBookmarks;
  std::string globalBookmarks;  // empty outside a network installation
};
UserStorePaths userStorePaths(bool network);

}  // namespace kes::userdata
