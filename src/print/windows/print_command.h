// `kes print`: the reports of the Print Report dialog from the command line, written to a
// PDF file or sent to the default printer.
#pragma once

#include <string>
#include <vector>

namespace kes::print {

inline constexpr const char* kPrintUsage =
    "usage: kes print [--pdf FILE] [--code CODE] [--search TEXT] REPORT...";

// Runs the command on its arguments (after "print") with the master store g_index open.
// Makes a (windowless) Qt application when there is none. Returns the exit code: 0 printed,
// 1 nothing to print or the job failed, 2 bad arguments.
int runPrintCommand(const std::vector<std::string>& args);

}  // namespace kes::print
