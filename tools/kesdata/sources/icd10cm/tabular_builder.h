// Turns the ICD-10-CM book (codes in order-file order) and the Tabular List XML into the
// i10 tabular file set and the chapter, section and category note records.
#pragma once

#include <string>
#include <vector>

#include "model/code_model.h"
#include "sources/icd10cm/tabular_xml.h"

namespace kesdata {

struct Icd10TabularStats {
  size_t sections = 0, headings = 0, lines = 0;
  std::vector<std::string> codesWithoutSection;  // categories missing from the XML
};

// Fills `set` (replacing what it held) and the note records of the book's codes.
Icd10TabularStats buildIcd10Tabular(const TabularXml& xml, CodeBook& book,
                                    kes::store::TabularSet* set);

// The category-note chain of a code: one piece per ancestor (category first, the code
// last) that has notes or 7th characters.
std::vector<std::string> categoryNotePieces(const TabularXml& xml, const CodeBook& book,
                                            const std::string& code);

}  // namespace kesdata
