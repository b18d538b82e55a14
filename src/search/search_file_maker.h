// The making of data/wordsearch.dat (layout in search_file.h). Every code's result line and
// place are taken from result grouping itself (a tree of that one code), so the lines the
// engine emits from the file are those grouping would build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/code_catalog.h"
#include "search/code_ranges.h"
#include "search/exact_ranking.h"
#include "search/word_index.h"

namespace kes::search {

struct SearchFileStats {
  size_t codes = 0, hits = 0, unplaced = 0, lineBytes = 0;
};

// The file's bytes. `wordHits`: every hit of each entry of searchresults.idx, in entry order;
// `terms`: the words each entry reaches as a search term (DoSearchResults::termEntriesOf), in
// the same order, or nothing for a file without term lists; `catalog` and `ranges`: what
// result grouping reads; `binding`: searchFileBinding of the folder the file goes to. Empty
// when the codes or scores do not fit the file.
std::string makeSearchFile(const std::vector<std::vector<HitRecord>>& wordHits, const std::vector<TermEntries>& terms,
                           const CodeCatalog& catalog, const CodeRanges& ranges, uint64_t binding,
                           SearchFileStats* stats = nullptr);

// The terms of every word of a folder's word index, as its word-search files expand them.
std::vector<TermEntries> termsOfFolder(const std::string& dataDir);

// The same with the hit records of the folder's searchresults.dat as the complete lists
// (tests, fuzzing, and folders whose words all have fewer hits than that file keeps).
std::string searchFileFor(const std::string& dataDir, const CodeCatalog& catalog, bool withTermLists = true);

}  // namespace kes::search
