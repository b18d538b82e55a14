// When the toolbar buttons and the command buttons of the lookup dialog may be used, from
// the current code and the records the master store has for it.
#pragma once

#include "codes/packed_code.h"
#include "lookup/search_modes.h"

namespace kes::lookup {

// The rule of a button for the current code. Notes and Unbundles also need their viewer's
// own data (the notes object, the CCI edits), which their wiring adds.
bool toolbarRuleAllows(ToolbarButton button, const PackedCode& code, bool lineSelected);

// The command buttons of the bottom row.
enum class Command { Preferences, DataVersions, DataUpdates, Print, History, Add, Help };

struct CommandState {
  bool lineSelected = false;  // a tabular line is selected
  bool listHasLines = false;
  PackedCode current;         // the current code
};
bool commandRuleAllows(Command command, const CommandState& state);

}  // namespace kes::lookup
