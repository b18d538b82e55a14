// Registration as a bus-activated service: the service file that lets the session bus start
// zorv on the first call to Kes.Application, and the published interface description beside
// it, both under the user's data folder.
#pragma once

#include <filesystem>
#include <string>

namespace kes::server {

// $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share.
std::filesystem::path userDataHome();

struct RegistrationFiles {
  std::filesystem::path service;    // dbus-1/services/Kes.Application.service
  std::filesystem::path interface;  // dbus-1/interfaces/Kes.IKestrix.xml
};
RegistrationFiles registrationFiles(const std::filesystem::path& dataHome);

// The service file that starts `programPath` with the Embedding switch.
std::string serviceFileText(const std::string& programPath);

// Writes both files, each replaced whole. False with `error` set when a file cannot be written.
bool registerServer(const std::string& programPath, const std::filesystem::path& dataHome,
                    std::string* error);
// Removes both files; a file that is already gone is no error.
bool unregisterServer(const std::filesystem::path& dataHome, std::string* error);

}  // namespace kes::server
