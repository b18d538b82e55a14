// Reads the ICD-10-CM alphabetic indexes (diseases, external causes) and index tables
// (neoplasms, drugs) from their XML into the model's flat index-term lists.
#pragma once

#include <string>
#include <string_view>

#include "model/code_model.h"

namespace kesdata::search {

// `xml` is one of the index files of the release. Fills `into.terms` (and, for a table,
// `into.columns` from its index heading, without the first column: the term's own).
// Texts are data text (io/text.h). A manifestation code is kept after the code in brackets ("E11.40 [G99.0]"); a "see
// category" reference becomes see "category X". False with `error` when the XML is bad.
bool readIcd10IndexXml(std::string_view xml, AlphaIndex& into, std::string& error);

}  // namespace kesdata::search
