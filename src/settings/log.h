// Error logs: "<MM/DD/YY HH:MM:SS>   operation - message\n" appended to a log file.
#pragma once

#include <string>
#include <string_view>

// `logFile` null or empty: "KesError.log". Relative names are relative to the program directory.
void logError(std::string_view operation, std::string_view message, const char* logFile = nullptr);
std::string logTimestamp();
