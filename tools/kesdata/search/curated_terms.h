// Our own curated word lists: synonyms of single words, lay and shorthand phrases with the
// clinical phrase they stand for, and the abbreviations of the ICD index search.
#pragma once

#include <string>
#include <vector>

namespace kesdata::search {

struct SynonymGroup {
  std::string word;
  std::vector<std::string> synonyms;  // best first; the engine uses the first five
};

// A phrase a coder or patient types ("heart attack", "mi") and the clinical wording of the
// codes it means ("myocardial infarction"). The phrase's words are indexed for every code
// whose description or one index entry holds all the clinical words.
struct PhraseAlias {
  std::string phrase;
  std::string clinical;
};

const std::vector<SynonymGroup>& curatedSynonyms();
const std::vector<PhraseAlias>& curatedAliases();
// Abbreviation and expansion pairs for the ICD index search: each expansion is a main term
// of the indexes and the subterms that lead to the code.
const std::vector<std::pair<std::string, std::string>>& curatedAbbreviations();

}  // namespace kesdata::search
