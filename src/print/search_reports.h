// The reports of a search: the word-search result tree (Tabular Results) and the alphabetic
// index listing of the search text (Index Listing).
#pragma once

#include <string>
#include <string_view>

#include "print/print_data.h"

namespace kes::search {
struct TreeModel;
}

namespace kes::print {

// One record per tree item, depth first: the first code of the caption in bold for top-level
// items ("-----" when it has none) and the rest of the caption indented by the item's depth.
CPrintData tabularResultsReport(const search::TreeModel& tree, std::string_view searchText);

// A caption split into its first code (without the character that ended it) and the other
// words, each followed by the character that ended it.
struct CaptionParts {
  std::string code;
  std::string description;
};
CaptionParts splitCaption(std::string_view caption);

// The index-search lines of the ICD-9-CM, CPT and HCPCS books for `query`, each book under
// its heading, every line indented by its level with its code behind the text.
CPrintData indexListingReport(const std::string& query);

}  // namespace kes::print
