// Reads the HCPCS Level II alphabetic index and Table of Drugs as pdftotext left them (UTF-8):
// page headings, blank lines and the letter headings are dropped; a leading blank marks a
// subterm. Texts come out as data text (io/text.h).
#pragma once

#include <string_view>
#include <vector>

#include "proc_index_writer.h"

namespace kesdata::search {

// The index lines as printed: "Epoetin alpha, J0885, Q4081".
std::vector<ProcIndexLine> readHcpcsIndexText(std::string_view text);

// The lines as the index search shows them: one line per code or range, since a result line
// carries one code ("Epoetin alpha, J0885" and "Epoetin alpha, Q4081"); a word of the text
// that reads as a code ("99M") is bound to the word before it by a no-break space, so that
// the result line keeps it in its text.
std::vector<ProcIndexLine> oneCodePerLine(const std::vector<ProcIndexLine>& lines);

// The rows of the Table of Drugs as index lines, with the unit and the routes between the
// drug and its code: "Abatacept, 10 mg, IV, J0129". Brand-name lines ("Folex, see
// Methotrexate sodium") and notes are left out.
std::vector<ProcIndexLine> readHcpcsDrugIndex(std::string_view text);

// The rows for the word index, routes in words: "Methotrexate sodium, intravenous
// intramuscular injection, J9250".
std::vector<std::string> readHcpcsDrugTable(std::string_view text);

}  // namespace kesdata::search
