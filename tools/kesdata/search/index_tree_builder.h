// Turns the flat index-term lists of the model into the line trees of the ICD index file:
// texts upper-cased (the index search finds subterms by upper-case words), the code after
// a tab, cross-references as " - SEE ..." and table rows as a line per column whose first
// byte is the column-heading byte (171..176 neoplasm columns, 177..182 drug columns).
#pragma once

#include <string>
#include <vector>

#include "icd_index_writer.h"
#include "model/code_model.h"

namespace kesdata::search {

// The column-heading byte of each of the index's columns (0: no byte; the column's name is
// written out instead).
std::vector<int> columnBytes(const AlphaIndex& index);

// The stored text of a term line (without the volume marks).
std::string indexLineText(const IndexTerm& term);

// The main terms with their subterm trees. `mark` is appended to every line ("**" for the
// procedure index, empty otherwise).
std::vector<IndexLine> buildIndexTree(const AlphaIndex& index, const std::string& mark);

// Adds `more` to `into`: a main term of the same title (the text before the code) gains the
// other's subterms, its own text marked `bothMark`; others are appended.
void mergeMainTerms(std::vector<IndexLine>& into, std::vector<IndexLine> more, const std::string& bothMark);

}  // namespace kesdata::search
