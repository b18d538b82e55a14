// Scores every word of every code document for the word index. The meaning of the four
// scores is documented in SCORING.md beside this file.
#pragma once

#include <vector>

#include "curated_terms.h"
#include "search_corpus.h"
#include "word_index_writer.h"

namespace kesdata::search {

// Every scored hit of each index word, best first.
std::vector<IndexedWord> scoreWords(const std::vector<CodeDoc>& docs, const std::vector<PhraseAlias>& aliases);

// The index words of a text that the word search can take as terms, each once, in order.
std::vector<std::string> searchableWords(std::string_view text);

}  // namespace kesdata::search
