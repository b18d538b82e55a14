// The CCI data sets and the primary-procedure lists made of the NCCI tables' rows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "edits/cci_format.h"
#include "edits/primary_px_map.h"
#include "editdata/ncci_tables.h"

namespace kesdata {

// The pairs in force at `editionDate` (rows deleted before it are dropped); a pair listed
// twice keeps its latest row.
std::vector<kes::edits::CciEdit> cciEditsInForce(const std::vector<PtpRow>& rows, int editionDate);

// The primary-procedure lists of the add-on codes in force at `editionDate`: each list in code
// order, runs of consecutive five-digit codes as one range entry. Rows without a primary code
// (edit type 2) add nothing.
std::map<PackedCode, std::vector<kes::edits::PrimaryPxEntry>> primaryProcedureLists(
    const std::vector<AddOnRow>& rows, int editionDate);

}  // namespace kesdata
