// Conversion of the old installation-wide bookmark and sticky-note files ("zorv.bmk",
// "zorv.stk") into the files of a user, offered once at the start that creates the user.
#pragma once

#include <string>
#include <string_view>

namespace kes::userdata {

// Reads "MISC"/"newinstall" and "UPGRADE"/"migrateuserfiles" and "sourcedir" from the settings
// file, asks its questions, converts, and shows its own messages. `fallbackDirectory`, when not
// empty, is a second place to look for the old files.
void upgradeUserFiles(std::string_view login, const std::string& fallbackDirectory = "");

}  // namespace kes::userdata
