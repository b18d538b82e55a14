/*
 * Turns the program's arguments into recognised switches: the line is cut at every '-' and '/',
 * and each piece is compared whole, ignoring case, with five switch names.
 */
#include "server/command_line.h"

#include <utility>

#include "userdata/text_compare.h"

namespace kes::server {
namespace {

constexpr std::pair<std::string_view, Switch> kSwitches[] = {
    {"UnRegServer", Switch::UnRegServer}, {"UnRegServerNotify", Switch::UnRegServerNotify},
    {"RegServer", Switch::RegServer},     {"RegServerNotify", Switch::RegServerNotify},
    {"Embedding", Switch::Embedding},
};

}  // namespace

CommandLine parseCommandLine(std::string_view line) {
  CommandLine result;
  size_t start = 0;
  // The <= also reads the piece after the last separator; "-RegServer -Embedding" gives "",
  // "RegServer " and "Embedding", and only the last matches.
  while (start <= line.size()) {
    size_t end = line.find_first_of("-/", start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view piece = line.substr(start, end - start);
    for (const auto& [name, which] : kSwitches) {
      if (userdata::equalsIgnoringCase(piece, name)) {
        result.switches.push_back(which);
        result.runServer = which == Switch::Embedding;
      }
    }
    start = end + 1;
  }
  return result;
}

std::string joinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace kes::server
