// Word lists derived from the words of the word index: the root families (words sharing a
// Snowball English root), the synonym lists (our curated list, then the index's single-word
// cross-references) and the spelling dictionary's phonetic keys.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "curated_terms.h"
#include "search_corpus.h"
#include "word_index_writer.h"
#include "word_list_writer.h"

namespace kesdata::search {

constexpr size_t kMaxFamily = 20;

// Every alphabetic index word with the words of its family (itself included), shortest first.
std::map<std::string, std::vector<std::string>> rootFamilies(const std::vector<IndexedWord>& words);

// Synonym lists of words; only synonyms that the word index holds are kept (others would
// find nothing), the curated ones first.
std::map<std::string, std::vector<std::string>> synonymLists(
    const std::vector<SynonymGroup>& curated, const std::vector<std::pair<std::string, std::string>>& seeReferences,
    const std::vector<IndexedWord>& words);

// (word, Double Metaphone primary key) of every alphabetic word of the texts that the word
// index knows, spelt as the texts spell it (accents and apostrophes kept), in order.
std::vector<std::pair<std::string, std::string>> spellingKeys(const std::vector<CodeDoc>& docs,
                                                              const std::vector<IndexedWord>& words);

}  // namespace kesdata::search
