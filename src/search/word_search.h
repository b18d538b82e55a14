// The word search: a free-text query becomes a ranked list of codes through the
// precomputed word index, expanded per term with synonyms and root-family words, the
// per-term lists intersected and the codes ranked by their mean weight. With the search file
// of the data folder (search_file.h) the lists are complete and grouping emits its lines;
// without it the search reads the word index's lists, whose common words are cut.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codes/packed_code.h"
#include "search/cached_catalog.h"
#include "search/code_catalog.h"
#include "search/code_map.h"
#include "search/code_ranges.h"
#include "search/hit.h"
#include "search/exact_ranking.h"
#include "search/line_tree.h"
#include "search/search_tree.h"
#include "search/word_index.h"

namespace kes::search {

// Every word of a query is a term: a coder who types more words wants fewer, better codes.
inline constexpr size_t kQueryMax = 255;
inline constexpr int kTooManyResults = -11;

class DoSearchResults {
 public:
  // Loads the word index and both block indexes from `dataDir` (ending in "/"), and the
  // ranges used to group the results. `catalog` must outlive the object.
  DoSearchResults(const std::string& dataDir, const CodeCatalog& catalog);
  // The program's data folder and the master store.
  DoSearchResults();
  ~DoSearchResults();
  DoSearchResults(const DoSearchResults&) = delete;
  DoSearchResults& operator=(const DoSearchResults&) = delete;

  // Runs a search: kTooManyResults, 0 when no term remained, else the OR of the code types
  // of the codes passed on (15 when none was found). `text` is the query in and the rebuilt
  // query (lower case) out; result lines are appended to `lines`: "ERROR", or "PROCEED" and
  // the grouped lines of the best `cap` codes.
  int search(uint32_t categoryMask, std::string& text, std::vector<std::string>& lines, int cap);
  // The same with the lines as views, valid until the next search or the end of the object:
  // no string is built per line.
  int searchLines(uint32_t categoryMask, std::string& text, std::vector<std::string_view>& lines, int cap);

  // The ranking alone, without result lines: results() holds the best `cap` codes in their
  // final order and `text` the rebuilt query, as after search().
  enum class RankOutcome { TooManyResults, NoTerms, Ranked };
  RankOutcome rank(uint32_t categoryMask, std::string& text, size_t cap);

  bool searching() const { return searching_; }
  // Whether the last ranking read the complete lists of the search file (else the word
  // index's, whose common words are cut).
  bool rankedExactly() const { return rankedExactly_; }
  // Whether the last search's lines were grouped over code numbers (else by the general tree).
  bool groupedOverNumbers() const { return groupedOverNumbers_; }
  // The best codes of the last search, in order (at most the cap passed).
  const std::vector<Hit>& results() const;
  // How many codes the last search found (before the cap).
  size_t resultCount() const { return found_; }

  // The words of one query term: the term itself (cut and spelt as looked up), its synonyms
  // and its root family.
  std::array<std::vector<std::string>, 3> termWords(const std::string& rawTerm) const;
  // The index entries of a term's words and, where the term is an index word, the entry whose
  // term list it is (what the search file's term lists are made of).
  TermEntries termEntriesOf(const std::string& term) const;
  // Expansion of one term: at most five words each.
  std::vector<std::string> findSynonyms(std::string_view term) const;
  std::vector<std::string> findRootFamily(std::string& term) const;
  // Appends the hits of `words` (of the given type) to `out`; returns the size of `out`.
  size_t fetchHitList(const std::vector<std::string>& words, WordType type, std::vector<Hit>& out);

 private:
  struct SearchFiles;
  void load();
  SearchFiles& files() const;  // opened on first use, kept with the object
  // Appends the terms of a query token (one, or the words of a hyphenated token whose joined
  // form the index lacks).
  void addTerms(std::string_view token, std::vector<std::string>& terms) const;
  // Whether the word index has a word beginning with `word` that hits a code of the search's
  // code types.
  bool knowsWord(std::string_view word) const;
  // Ranks the codes every term hits; the first `cap` of them in their final order.
  void searchTerms(const std::vector<std::string>& terms, size_t cap);
  // The same over the complete lists of the search file; false without a usable file.
  bool rankExactly(const std::vector<std::string>& terms, size_t cap);
  // Numbers are no search words, but a coder who types "type 2" means the codes that say
  // "2": the ranked codes whose descriptions name every number of the query go first, each
  // part in its order.
  void preferCodesNamingNumbers();
  // The index entries of a term's words (kept for the next searches).
  const TermEntries& termEntries(const std::string& term);
  // The codes of lists[0] that every other list has, with their mean weights, into results_.
  void intersectLists(const std::vector<std::vector<Hit>>& lists);
  void emitResults(std::vector<std::string_view>& lines, size_t cap);
  void mergeTermList(const std::array<std::vector<std::string>, 3>& words, std::vector<Hit>& out);

  std::string dataDir_;
  CachedCatalog catalog_;  // what result grouping asks, remembered across searches
  WordIndex index_;
  BlockIndex synonymBlocks_;
  BlockIndex rootBlocks_;
  CodeRanges ranges_;

  uint32_t categoryMask_ = 255;
  uint32_t categoryUnion_ = 15;
  bool searching_ = false;
  bool rankedExactly_ = false;
  bool groupedOverNumbers_ = false;
  // The ranked codes as packed codes; after an exact ranking made on first ask from top_, as
  // result lines need only code numbers.
  mutable std::vector<Hit> results_;
  mutable bool resultsPending_ = false;
  size_t found_ = 0;
  mutable std::unique_ptr<SearchFiles> files_;
  CodeMap positions_;                 // reused by every list merge
  std::vector<std::vector<Hit>> termLists_;
  std::vector<Hit> synonymHits_, familyHits_;
  struct Tally {
    int64_t sum = 0;   // weights of the code's first hit in the other lists
    size_t lists = 0;  // how many of the other lists, in order, have it
  };
  std::vector<Tally> tallies_;
  std::vector<HitRecord> hitBuffer_;  // the read buffer of one word
  DescriptionCache descriptions_;     // shared by the result trees of every search
  ExactRanking exactRanking_;
  std::vector<const TermEntries*> termEntries_;
  std::unordered_map<std::string, TermEntries> termCache_;
  std::vector<RankedCode> top_;
  std::vector<std::string> numbers_;  // the numbers the query holds, as typed
  std::vector<CodePlace> places_;  // of top_, read in one pass before grouping
  std::unique_ptr<LineTree> lineTree_;
  LineArena arena_;
  std::vector<std::string> builtLines_;  // lines of the general tree, seen through views
  std::vector<std::string_view> views_;
  std::string synonymBlockBytes_, rootBlockBytes_;
};

// Sorts by descending weight with the engine's own quicksort, whose order of equal weights
// is part of the ranking. Only the first `limit` positions are guaranteed final (they are
// exactly those of the full sort); the rest may stay partly unsorted.
void sortByWeight(std::vector<Hit>& hits, size_t limit = SIZE_MAX);

// What the lookup window shows for a search that returned kTooManyResults.
std::string tooManyResultsMessage(std::string_view query);

// The English number word of 0..20 ("zero" ... "twenty"); empty otherwise.
std::string numberWord(long value);

}  // namespace kes::search
