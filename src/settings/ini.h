// Settings file (zorv.ini), preference file and user files: private-profile operations.
// Reads never fail (defaults); every call goes straight to the file.
// Writes replace the file atomically (temporary file, then rename).
#pragma once

#include <string>
#include <string_view>

std::string readIniString(std::string_view section, std::string_view key,
                          std::string_view defaultText, const std::string& file);
bool writeIniString(std::string_view section, std::string_view key, std::string_view text,
                    const std::string& file);
int readIniInt(std::string_view section, std::string_view key, int defaultValue,
               const std::string& file);
bool writeIniInt(std::string_view section, std::string_view key, int value,
                 const std::string& file);

// The file of user `user`: program directory + "userdata/" + user + "/" + user + ".dat";
// the empty name gives the preference file "userdata/.dat".
std::string userFilePath(std::string_view user);
std::string readUserString(std::string_view section, std::string_view key,
                           std::string_view defaultText, std::string_view user);
bool writeUserString(std::string_view section, std::string_view key, std::string_view text,
                     std::string_view user);
int readUserInt(std::string_view section, std::string_view key, int defaultValue,
                std::string_view user);
bool writeUserInt(std::string_view section, std::string_view key, int value,
                  std::string_view user);
