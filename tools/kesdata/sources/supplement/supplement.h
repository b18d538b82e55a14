// The supplement file of licensed record types (formats/SUPPLEMENT_INPUT.md).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "io/parse_issue.h"
#include "model/code_model.h"
#include "sources/supplement/drg_weights.h"

namespace kesdata {

struct SupplementCounts {
  size_t records = 0;  // lines applied to a code
  size_t versions = 0;
};

// Applies every line to the codes of `model`. A line that is malformed, names a code the
// book does not hold, or a record type the book does not keep is added to `issues` and
// skipped; the rest is applied.
SupplementCounts applySupplement(std::string_view text, const std::map<int, DrgRow>& drgs,
                                 CodeModel& model, ParseIssues* issues);

}  // namespace kesdata
