// Reads the ICD-9-CM index releases (RTF) into the model's flat index-term lists. The
// paragraph style gives the level: `mainStyle` is the main-term style (17 in the disease,
// procedure and external-cause indexes, 16 in the Table of Drugs), each deeper style one
// subterm level; other styles (titles, letters, notes) are skipped. A paragraph is one entry:
// its soft line breaks join.
#pragma once

#include <string_view>

#include "model/code_model.h"

namespace kesdata::search {

// One index line: "Abasia (-astasia) 307.9", "Abactio - see Abortion, induced", a table row
// "abdomen, abdominal<TAB>195.2<TAB>198.89...". Trailing code tokens become the code; code-shaped
// words inside the title stay text (io/text.h, bindCodeShapedWords).
IndexTerm parseIcd9IndexLine(std::string_view line, int level);

void readIcd9IndexRtf(std::string_view rtf, int mainStyle, AlphaIndex& into);

}  // namespace kesdata::search
