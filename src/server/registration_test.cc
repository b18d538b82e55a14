/*
 * Tests the service file's Exec= line with and without quoting, writing and removing both
 * registration files in a temporary folder, a write that fails, how userDataHome reads
 * XDG_DATA_HOME, and the argument types the interface description publishes for each lookup
 * operation. ScopedEnv restores every environment variable it changes when its scope ends.
 */
#include "server/registration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "server/interface_description.h"
#include "server/lookup_operations.h"
#include "temp_dir.h"

namespace kes::server {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // Keeps the old value if there is one, then sets the new value; a null value unsets the
  // variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A variable that was unset before is unset again rather than set to an empty string.
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Registration, TheServiceFileStartsTheProgramWithEmbeddingQuotedWhereNeeded) {
  EXPECT_EQ(serviceFileText("/opt/kes/zorv"),
            "[D-BUS Service]\nName=Kes.Application\nExec=/opt/kes/zorv -Embedding\n");
  EXPECT_NE(serviceFileText("/home/ann/Kes Program/zorv")
                .find("Exec='/home/ann/Kes Program/zorv' -Embedding\n"),
            std::string::npos);
  // The quote inside the path is closed, escaped and reopened within the single quoted word.
  EXPECT_NE(serviceFileText("/srv/o'brien/zorv").find("Exec='/srv/o'\\''brien/zorv' -Embedding"),
            std::string::npos);
}

TEST(Registration, WritesBothFilesAndUnregistrationRemovesThem) {
  TempDir home;
  const RegistrationFiles files = registrationFiles(home.path());
  EXPECT_EQ(files.service, home.path() / "dbus-1/services/Kes.Application.service");
  EXPECT_EQ(files.interface, home.path() / "dbus-1/interfaces/Kes.IKestrix.xml");

  std::string error;
  ASSERT_TRUE(registerServer("/opt/kes/zorv", home.path(), &error)) << error;
  EXPECT_EQ(TempDir::read(files.service), serviceFileText("/opt/kes/zorv"));
  EXPECT_EQ(TempDir::read(files.interface), interfaceDocument());

  ASSERT_TRUE(unregisterServer(home.path(), &error)) << error;
  EXPECT_FALSE(fs::exists(files.service));
  EXPECT_FALSE(fs::exists(files.interface));
  EXPECT_TRUE(unregisterServer(home.path(), &error)) << "already gone is no error";
}

TEST(Registration, AFolderThatCannotBeWrittenIsReported) {
  TempDir home;
  // A plain file named dbus-1 takes the folder's place, so creating dbus-1/interfaces fails and
  // the error names that path.
  home.write("dbus-1", "a file where the folder belongs");
  std::string error;
  EXPECT_FALSE(registerServer("/opt/kes/zorv", home.path(), &error));
  EXPECT_NE(error.find("dbus-1"), std::string::npos) << error;
}

TEST(Registration, UserDataHomeFollowsAnAbsoluteXdgDataHomeOnly) {
  ScopedEnv home("HOME", "/home/ann");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/ann");
    EXPECT_EQ(userDataHome(), fs::path("/data/ann"));
  }
  {
    // A relative XDG_DATA_HOME is ignored, so the folder comes from HOME.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(userDataHome(), fs::path("/home/ann/.local/share"));
  }
  // This ScopedEnv lasts to the end of the test; destructors run in reverse order, so
  // XDG_DATA_HOME is restored before HOME.
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(userDataHome(), fs::path("/home/ann/.local/share"));
}

TEST(InterfaceDescription, GivesEachMethodsArgumentTypesAndEachInterfacesXml) {
  const InterfaceDescription& published = InterfaceDescription::published();
  for (const LookupOperation& operation : kLookupOperations) {
    const QString name =
        QString::fromLatin1(operation.name.data(), qsizetype(operation.name.size()));
    SCOPED_TRACE(name.toStdString());
    const MethodTypes* types = published.method(kLookupInterface, name);
    ASSERT_NE(types, nullptr);
    // A dual operation takes one more string and returns two more than a single one: svss against
    // svs, and ssssi against ssi.
    EXPECT_EQ(types->in, operation.dual ? "svss" : "svs");
    EXPECT_EQ(types->out, operation.dual ? "ssssi" : "ssi");
  }
  EXPECT_EQ(published.method(kLookupInterface, "StartLookup")->in, "sssa{sv}");
  EXPECT_EQ(published.method(kFactoryInterface, "LockServer")->in, "b");
  EXPECT_EQ(published.method(kFactoryInterface, "LookupCpt"), nullptr);
  EXPECT_EQ(published.method(kRequestInterface, "Response"), nullptr) << "a signal";

  const QString factory = published.interfaceXml(kFactoryInterface);
  EXPECT_TRUE(factory.trimmed().startsWith("<interface name=\"Kes.ClassFactory\">"))
      << factory.toStdString();
  EXPECT_TRUE(factory.trimmed().endsWith("</interface>"));
  // The factory's XML stands alone and names no other interface.
  EXPECT_FALSE(factory.contains("Kes.IKestrix"));
}

}  // namespace
}  // namespace kes::server
