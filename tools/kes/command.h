// The commands of the kes tool. Each cmd_*.cc file registers its commands with a static
// CommandRegistrar; main() finds them by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kes::tool {

// Runs a command on its arguments (everything after the command name); returns the exit code.
using CommandFunction = std::function<int(const std::vector<std::string>& args)>;

struct Command {
  std::string name;
  std::string usage;  // one line: arguments and what the command does
  CommandFunction run;
  // Commands that read the data get the start of the program first: staged data moved into
  // place, the master store opened (g_index) and the CPT sequence list (g_codeSeq).
  bool readsData = true;
};

void registerCommand(Command command);
// Every registered command, sorted by name.
const std::vector<Command>& commands();
// The command called `name`, or null.
const Command* findCommand(const std::string& name);

struct CommandRegistrar {
  CommandRegistrar(std::string name, std::string usage, CommandFunction run,
                   bool readsData = true) {
    registerCommand({std::move(name), std::move(usage), std::move(run), readsData});
  }
};

}  // namespace kes::tool
