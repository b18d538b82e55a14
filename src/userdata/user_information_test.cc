/*
 * Tests the user file and its salted password hash, the creation of the working user, the paths
 * under a base directory, and the add and delete steps together with their error messages.
 */
#include "userdata/user_information.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>

#include "settings/ini.h"
#include "userdata/testing/userdata_fixture.h"

namespace kes::userdata {
namespace {

namespace fs = std::filesystem;
using test::UserDataTest;

// The stored password value is the hexadecimal text of a libsodium password-hash string.
bool storedValueMatches(const std::string& hex, const std::string& password) {
  // Two hex digits make one byte, so half the text length is enough; length then gives the exact
  // number of decoded bytes.
  std::string text(hex.size() / 2, '\0');
  size_t length = 0;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(text.data()), text.size(), hex.c_str(),
                     hex.size(), nullptr, &length, nullptr) != 0)
    return false;
  text.resize(length);
  return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

using UserInformationTest = UserDataTest;

TEST_F(UserInformationTest, FirstStartCreatesTheWorkingUserOnce) {
  ASSERT_TRUE(createWorkingUserIfMissing());
  // The working user's file lies at userdata/<login>/<login>.dat under the program directory set
  // up by the fixture.
  const std::string userFile = file("userdata/SINGLEUSER/SINGLEUSER.dat");
  ASSERT_TRUE(fs::exists(userFile));
  EXPECT_EQ(readIniString("UserData", "LoginName", "?", userFile), "SINGLEUSER");
  EXPECT_EQ(readIniString("UserData", "UserFullName", "?", userFile), "");
  // An empty password is replaced by the login name before hashing.
  EXPECT_TRUE(storedValueMatches(readIniString("UserData", "Password", "", userFile), "SINGLEUSER"));

  // The file's bytes are kept so the test can show that a second start leaves them as they are,
  // with no new salt written.
  const std::string before = kes::test::TempDir::read(userFile);
  EXPECT_FALSE(createWorkingUserIfMissing());
  EXPECT_EQ(kes::test::TempDir::read(userFile), before);
}

TEST_F(UserInformationTest, UserDirectoryWithoutUserFileStillCountsAsCreation) {
  // A directory without a user file: createWorkingUserIfMissing reports creation, yet addUser
  // refuses the existing directory, so no file appears.
  fs::create_directories(file("userdata/SINGLEUSER"));
  EXPECT_TRUE(createWorkingUserIfMissing());
  EXPECT_FALSE(fs::exists(file("userdata/SINGLEUSER/SINGLEUSER.dat")));
  UserInformation users;
  EXPECT_FALSE(users.addUser("SINGLEUSER", "pw", ""));
}

TEST_F(UserInformationTest, PasswordHashHasAFreshSaltEachTime) {
  // Hashing the same password twice must give different strings, because each call draws a new
  // random salt.
  std::string a = hashPassword("secret"), b = hashPassword("secret");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  // sodium_bin2hex writes lowercase digits only.
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_TRUE(storedValueMatches(a, "secret"));
  EXPECT_TRUE(storedValueMatches(b, "secret"));
  EXPECT_FALSE(storedValueMatches(a, "Secret"));
}

TEST_F(UserInformationTest, PathsFollowTheBaseDirectory) {
  struct Case {
    std::string given, base;
  } cases[] = {{dir.path().string(), dir.path().string() + "/userdata/"},
               {dir.path().string() + "/", dir.path().string() + "/userdata/"}};
  for (const auto& c : cases) {
    UserInformation users(c.given);
    EXPECT_EQ(users.baseDirectory(), c.base);
    EXPECT_TRUE(fs::is_directory(c.base));
    EXPECT_EQ(users.userDirectory("Admin"), c.base + "Admin/");
    EXPECT_EQ(users.userFilePath("Admin"), c.base + "Admin/Admin.dat");
    // The empty login names the preference file.
    EXPECT_EQ(fs::path(users.userFilePath("")).lexically_normal(),
              fs::path(c.base + ".dat").lexically_normal());
  }
  // The default constructor takes the program directory from the process state that the fixture
  // points at its temporary tree.
  EXPECT_EQ(UserInformation().baseDirectory(), programDir() + "userdata/");

  UserStorePaths local = userStorePaths(false);
  EXPECT_EQ(local.personalBookmarks, programDir() + "userdata/SINGLEUSER/bookmark.dat");
  // Outside a network installation the shared fields stay empty.
  EXPECT_EQ(local.globalBookmarks, "");
  EXPECT_EQ(local.sharedDirectory, "");
  UserStorePaths network = userStorePaths(true);
  EXPECT_EQ(network.sharedDirectory, programDir() + "userdata/Admin/");
  EXPECT_EQ(network.globalBookmarks, programDir() + "userdata/Admin/bookmark.dat");
}

TEST_F(UserInformationTest, AddUserWritesTheRecordAndDeleteRemovesIt) {
  UserInformation users;
  ASSERT_TRUE(users.addUser("jane", "pw", "Jane Doe"));
  EXPECT_TRUE(users.userExists("jane"));
  const std::string userFile = users.userFilePath("jane");
  EXPECT_EQ(readIniString("UserData", "UserFullName", "", userFile), "Jane Doe");
  EXPECT_TRUE(storedValueMatches(readIniString("UserData", "Password", "", userFile), "pw"));
  EXPECT_EQ(users.lastError(), "");

  // An extra file in the user directory shows that deletion removes every file, not only the user
  // file.
  dir.write("userdata/jane/bookmark.dat", "x");
  ASSERT_TRUE(users.deleteUserDirectory("jane"));
  EXPECT_FALSE(fs::exists(users.userDirectory("jane")));
  EXPECT_EQ(users.lastError(), "");
}

TEST_F(UserInformationTest, DeleteLeavesSubdirectoriesAndReportsTheDirectory) {
  UserInformation users;
  ASSERT_TRUE(users.addUser("jane", "", ""));
  // A subdirectory is never removed, so the final directory removal fails and its message names
  // the directory.
  fs::create_directories(users.userDirectory("jane") + "keep");
  EXPECT_FALSE(users.deleteUserDirectory("jane"));
  EXPECT_EQ(users.lastError(), "Unable to delete User directory " + users.baseDirectory() +
                                   "jane from User information ");
  EXPECT_FALSE(fs::exists(users.userFilePath("jane")));  // the files went first
  EXPECT_TRUE(fs::exists(users.userDirectory("jane") + "keep"));
}

TEST_F(UserInformationTest, DeleteReportsTheFileItCouldNotDelete) {
  // Root may delete files in a read-only directory, so the failure this test needs would not
  // happen.
  if (::geteuid() == 0) GTEST_SKIP() << "the super-user may delete anything";
  UserInformation users;
  ASSERT_TRUE(users.addUser("jane", "", ""));
  // Without write permission on the directory, the user file inside cannot be unlinked, so the
  // first file removal fails.
  fs::permissions(users.userDirectory("jane"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(users.deleteUserDirectory("jane"));
  EXPECT_EQ(users.lastError(),
            "Unable to delete file " + users.userFilePath("jane") + " from User information ");
  // Gives write permission back, without which the files in the directory would stay undeletable.
  fs::permissions(users.userDirectory("jane"), fs::perms::owner_all);
}

TEST_F(UserInformationTest, WriteFailuresNameTheUser) {
  UserInformation users;
  // No user directory: the first write fails.
  EXPECT_FALSE(users.writeUser({"ghost", "pw", "Ghost Writer"}));
  EXPECT_EQ(users.lastError(), "Unable to update login name for user ghost");

  // A user directory that cannot be made: the record cannot be written and the clean-up
  // fails too, whose message is the one kept.
  dir.write("blocked/userdata", "a file where the base directory should be");
  UserInformation blocked((dir / "blocked").string());
  EXPECT_FALSE(blocked.addUser("jane", "", ""));
  EXPECT_EQ(blocked.lastError(), "Unable to delete User directory " + blocked.baseDirectory() +
                                     "jane from User information ");
}

}  // namespace
}  // namespace kes::userdata
