/*
 * Constructs the three command groups, each handed the dialog and the same LookupObjects; that
 * object is declared before the three pointers, so it is fully built before any group receives a
 * reference to it. initialise only opens its stores.
 */
#include "lookup/windows/lookup_commands.h"

#include "lookup/windows/bottom_row_commands.h"
#include "lookup/windows/user_data_wiring.h"
#include "lookup/windows/viewer_commands.h"

namespace kes::lookup {

LookupCommands::LookupCommands(MBaseDialog& dialog)
    : viewers_(std::make_unique<ViewerCommands>(dialog, objects_)),
      userData_(std::make_unique<UserDataCommands>(dialog, objects_)),
      bottomRow_(std::make_unique<BottomRowCommands>(dialog, objects_)) {}

LookupCommands::~LookupCommands() = default;

void LookupCommands::initialise() { objects_.openStores(); }

}  // namespace kes::lookup
