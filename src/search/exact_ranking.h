// The word search over complete hit lists (data/wordsearch.dat): per term, the codes its
// words hit (the term itself first, then its synonyms, then its root family, as the general
// merge weighs them); the codes every term hits, with the mean of their term weights; the
// best of them in order. Nothing is cut before the intersection, so a common word never
// loses the codes the other words point to.
//
// The term with the fewest hits lists the candidates; each other term, shortest first,
// keeps those it hits: it reads a word's hits in turn, or, where the word has far more hits
// than candidates are left, looks each candidate up in the word's bitmap.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "search/search_file.h"

namespace kes::search {

// The index entries (of searchresults.idx) of one query term's words, by word type: the term
// itself, its synonyms, its root family; and the entry whose term list the term is (-1 when
// the term is not itself an index word, a beginning of one say).
struct TermEntries {
  std::array<std::vector<uint32_t>, 3> groups;
  long list = -1;
};

// A ranked code: its number in the search file and its weight.
struct RankedCode {
  uint32_t number = 0;
  int32_t weight = 0;
};

class ExactRanking {
 public:
  // Ranks the codes of types in `categoryMask` that every term hits: the best `cap` of them,
  // by descending weight and then ascending code number, into `top`. Returns how many codes
  // every term hits.
  size_t rank(const std::vector<const TermEntries*>& terms, uint32_t categoryMask, const SearchFile& file,
              size_t cap, std::vector<RankedCode>& top);

 private:
  // The ranking when every term is an index word: over their term lists alone. False when a
  // term has none.
  bool rankTermLists(const std::vector<const TermEntries*>& terms, uint32_t mask, const SearchFile& file, size_t cap,
                     std::vector<RankedCode>& top, size_t& found);
  // The ranking of a single term whose weight numbers follow its weights: the best `cap` of
  // the codes at `spans` (entry positions [from, to) of `list`), by one counting pass. False
  // (nothing ranked) when the numbers do not follow the weights.
  bool rankByWeightNumbers(const SearchFile::TermList& list, const std::pair<size_t, size_t>* spans, size_t spanCount,
                           size_t cap, std::vector<RankedCode>& top, size_t& found);
  // Lists the codes of the leading term with their weights as the candidates.
  void listLead(const TermEntries& term, uint32_t mask, const SearchFile& file);
  // Adds another term's weights to the candidates it hits and drops the others.
  void narrow(const TermEntries& term, const SearchFile& file, uint32_t stampBase);
  // The best `cap` candidates into `top`, in order; how many there are.
  size_t select(size_t terms, size_t cap, std::vector<RankedCode>& top);
  // The best `cap` of kept_ (in ascending number order) into `top`; how many kept_ holds.
  size_t best(size_t cap, std::vector<RankedCode>& top);

  std::vector<uint64_t> listed_;     // by code number: a candidate (clear between searches)
  std::vector<uint64_t> groupBits_;  // by code number: first listed by the current word type
  std::vector<int32_t> slotOf_;      // by code number: its slot (valid where listed)
  std::vector<uint32_t> number_;     // by slot
  std::vector<int64_t> sum_;         // by slot: the lead's weight plus the other terms'
  std::vector<uint32_t> stamp_;      // by slot: which term and word type weighed it last
  std::vector<int32_t> best_;        // by slot: best weight of the current word type
  std::vector<uint32_t> alive_;      // the slots of the candidates left
  std::vector<uint32_t> touched_;
  std::vector<RankedCode> kept_, sorted_;
  std::vector<uint32_t> weightCounts_;  // by weight number; zero between searches
  std::vector<std::pair<size_t, size_t>> order_;  // (hits, term), fewest first
  std::vector<SearchFile::TermList> lists_;
};

}  // namespace kes::search
