#include "command.h"

#include <algorithm>

namespace kes::tool {
namespace {

// Filled by static registrars before main(); a function-local static avoids any
// dependence on the order in which translation units are initialised.
std::vector<Command>& registry() {
  static std::vector<Command> list;
  return list;
}

}  // namespace

void registerCommand(Command command) {
  auto& list = registry();
  auto at = std::lower_bound(list.begin(), list.end(), command.name,
                             [](const Command& c, const std::string& name) { return c.name < name; });
  list.insert(at, std::move(command));
}

const std::vector<Command>& commands() { return registry(); }

const Command* findCommand(const std::string& name) {
  for (const Command& c : registry())
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace kes::tool
