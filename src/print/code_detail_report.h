// The Code Detail report: the tabular listing of the selected code (its category or range of
// the code book) as a table of codes and descriptions, indented as the listing is.
#pragma once

#include "codes/packed_code.h"
#include "print/print_data.h"

namespace kes::print {

// Adds the columns "Code" and "Description" and one record per listing line of `code` from
// the master store (g_index). Returns the number of records added.
int fillCodeDetailTable(const PackedCode& code, CPrintData& data);

// The whole report, titled "Code Detail - " + the code.
CPrintData codeDetailReport(const PackedCode& code);

}  // namespace kes::print
