/*
 * Finds an operation by its exact name in the nine-entry table, and maps the dual operation's code
 * set selector to a search mode.
 */
#include "server/lookup_operations.h"

#include "userdata/text_compare.h"

namespace kes::server {

const LookupOperation* findLookupOperation(std::string_view name) {
  for (const LookupOperation& operation : kLookupOperations)
    if (operation.name == name) return &operation;
  return nullptr;
}

int dualLookupMode(std::string_view codeSetSelector) {
  if (userdata::equalsIgnoringCase(codeSetSelector, "I9")) return 1;
  if (userdata::equalsIgnoringCase(codeSetSelector, "I10")) return 8;
  return 9;
}

}  // namespace kes::server
