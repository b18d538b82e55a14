// zorv's command line: pieces cut at every "-" and "/", each compared whole and without
// regard to case with the switch names ("-Embedding", "/embedding", "-RegServer" ...).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kes::server {

enum class Switch { UnRegServer, UnRegServerNotify, RegServer, RegServerNotify, Embedding };

struct CommandLine {
  std::vector<Switch> switches;  // the recognised pieces, in order; each is acted on
  bool runServer = false;        // the last recognised piece was Embedding
};

CommandLine parseCommandLine(std::string_view line);

// The arguments after the program name as one line, joined by blanks.
std::string joinArguments(int argc, const char* const* argv);

}  // namespace kes::server
