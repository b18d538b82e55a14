// The report of `kes show CODE`: description, records and tabular section of one code.
#pragma once

#include <string>

#include "codes/packed_code.h"

class TIndex;

namespace kes::tool {

struct ShowOptions {
  bool lineFlags = false;  // append the two flag words of every tabular line
};

// The report for `code` from `index` (which must not be null).
std::string showReport(const PackedCode& code, TIndex& index, const ShowOptions& options);

// Names of the record types (BT_...) present for `code`, in bit order.
std::string recordTypeNames(const PackedCode& code, const TIndex& index);

}  // namespace kes::tool
