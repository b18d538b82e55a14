// The report of `kes show CODE`: description, records and tabular section of one code.
#pragma once

#include <string>

#include "codes/packed_code.h"

namespace kes::display {
class DeletedCodeList;
}

namespace kes::tool {

struct ShowOptions {
  bool lineFlags = false;  // append the two flag words of every tabular line
  // When given: a deleted code gets its "Deleted:" and "Cross-reference:" lines.
  const kes::display::DeletedCodeList* deletedCodes = nullptr;
};

// The report for `code` from the master store g_index (which must be open).
std::string showReport(const PackedCode& code, const ShowOptions& options);

// Names of the record types (BT_...) the master store has for `code`, in bit order.
std::string recordTypeNames(const PackedCode& code);

}  // namespace kes::tool
