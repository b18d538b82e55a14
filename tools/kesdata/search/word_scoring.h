// Scores every word of every code document for the word index. The meaning of the four
// scores is documented in SCORING.md beside this file.
#pragma once

#include <vector>

#include "curated_terms.h"
#include "search_corpus.h"
#include "word_index_writer.h"

namespace kesdata::search {

struct ScoreLimits {
  size_t maxHitsPerWord = kMaxHitsPerWord;
};

// The scored hits of each index word. A word with more hits than the limit keeps, for
// each code type in turn, that type's next best hit, so that every code book keeps a fair
// share of a common word.
std::vector<IndexedWord> scoreWords(const std::vector<CodeDoc>& docs, const std::vector<PhraseAlias>& aliases,
                                    const ScoreLimits& limits = {});

// The index words of a text that the word search can take as terms, each once, in order.
std::vector<std::string> searchableWords(std::string_view text);

}  // namespace kesdata::search
