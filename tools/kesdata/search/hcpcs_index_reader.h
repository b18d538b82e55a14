// Reads the HCPCS Level II alphabetic index as pdftotext left it: page headings, blank
// lines and the letter headings are dropped; a leading blank marks a subterm.
#pragma once

#include <string_view>
#include <vector>

#include "proc_index_writer.h"

namespace kesdata::search {

std::vector<ProcIndexLine> readHcpcsIndexText(std::string_view text);

// The rows of the HCPCS Table of Drugs (drug, unit, routes, codes in columns) as index lines
// for the word index: "Methotrexate sodium, intravenous intramuscular injection, J9250".
// Brand-name lines ("Folex, see Methotrexate sodium") and notes are left out.
std::vector<std::string> readHcpcsDrugTable(std::string_view text);

}  // namespace kesdata::search
