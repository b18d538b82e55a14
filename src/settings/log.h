// Error logs: "<MM/DD/YY HH:MM:SS>   operation - message\n" appended to a log file.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

// `logFile` null or empty: "KesError.log". Relative names are relative to the program directory.
void logError(std::string_view operation, std::string_view message, const char* logFile = nullptr);
// "<MM/DD/YY HH:MM:SS>" of the local time now.
std::string logTimestamp();
// The same for a given local time.
std::string logTimestampOf(const std::tm& local);
// One log line: time stamp, three blanks, operation, " - ", message, line feed.
std::string formatLogLine(std::string_view timestamp, std::string_view operation,
                          std::string_view message);
