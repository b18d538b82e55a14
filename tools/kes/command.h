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
};

void registerCommand(Command command);
// Every registered command, sorted by name.
const std::vector<Command>& commands();
// The command called `name`, or null.
const Command* findCommand(const std::string& name);

struct CommandRegistrar {
  CommandRegistrar(std::string name, std::string usage, CommandFunction run) {
    registerCommand({std::move(name), std::move(usage), std::move(run)});
  }
};

}  // namespace kes::tool
