/*
 * Formats error lines with a local time stamp and appends them to a log file, opening it through
 * openDataFile so that a failure prompts the user.
 */
#include "settings/log.h"

#include <ctime>

#include "settings/data_file.h"
#include "settings/process_state.h"

std::string logTimestampOf(const std::tm& local) {
  char date[16], time[16];
  // %y gives two year digits; for 3 March 2011 at 14:05:09 the stamp is "<03/03/11 14:05:09>".
  std::strftime(date, sizeof date, "%m/%d/%y", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  return std::string("<") + date + " " + time + ">";
}

std::string logTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return logTimestampOf(local);
}

std::string formatLogLine(std::string_view timestamp, std::string_view operation,
                          std::string_view message) {
  std::string line(timestamp);
  line += "   ";
  line += operation;
  line += " - ";
  line += message;
  line += '\n';
  return line;
}

void logError(std::string_view operation, std::string_view message, const char* logFile) {
  std::string name = logFile && *logFile ? logFile : "KesError.log";
  // A name starting with '/' is kept as it is; a relative name is placed under the program
  // directory only once that directory is known.
  if (name[0] != '/' && !kes::state().programDir.empty()) name = kes::programPath(name);
  std::string line = formatLogLine(logTimestamp(), operation, message);
  if (FilePtr f = openDataFile(name, "a")) std::fwrite(line.data(), 1, line.size(), f.get());
}
