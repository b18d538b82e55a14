// The making of searchresults.ids from the other word-search files of a folder: the code
// numbers of the hit records and the codes each index word reaches as a search term, counted
// by the engine's own general merge.
#pragma once

#include <string>
#include <vector>

#include "search/word_ids.h"
#include "search/word_index.h"
#include "search/word_search.h"

namespace kes::search {

// By index entry: the codes its word reaches as a term, by code type (unknown for words that
// a term cannot be, and where the lists could reach their limits).
std::vector<TermCounts> countTermCodes(DoSearchResults& engine, const WordIndex& index);

// The bytes of searchresults.ids for the word-search files in `dataDir` (ending in "/");
// empty when they cannot be numbered. `withCounts` false leaves the term counts out.
std::string wordIdsFileFor(const std::string& dataDir, bool withCounts = true);

}  // namespace kes::search
