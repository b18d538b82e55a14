// The word search over complete hit lists (data/wordsearch.dat): per term, the codes its
// words hit (the term itself first, then its synonyms, then its root family, as the general
// merge weighs them); the codes every term hits, with the mean of their term weights; the
// best of them in order. Nothing is cut before the intersection, so a common word never
// loses the codes the other words point to.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "search/search_file.h"

namespace kes::search {

// The index entries (of searchresults.idx) of one query term's words, by word type: the term
// itself, its synonyms, its root family.
struct TermEntries {
  std::array<std::vector<uint32_t>, 3> groups;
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
  size_t rank(const std::vector<TermEntries>& terms, uint32_t categoryMask, const SearchFile& file, size_t cap,
              std::vector<RankedCode>& top);

 private:
  // Lists the codes of the leading term with their weights (slots), marking them alive.
  void listLead(const TermEntries& term, uint32_t mask, const SearchFile& file);
  // Adds another term's weights to the slots of the codes it hits and keeps only those alive.
  void narrow(const TermEntries& term, uint32_t mask, const SearchFile& file, uint32_t stampBase);
  // The best `cap` alive codes into `top`, in order; how many are alive.
  size_t select(size_t terms, size_t cap, std::vector<RankedCode>& top);

  std::vector<uint64_t> alive_;      // by code number: still hit by every term read
  std::vector<uint64_t> hitNow_;     // by code number: hit by the term being read
  std::vector<uint64_t> groupBits_;  // by code number: first listed by the current word type
  std::vector<int32_t> slotOf_;      // by code number: its slot (valid where listed)
  std::vector<uint32_t> number_;     // by slot
  std::vector<int64_t> sum_;         // by slot: the lead's weight plus the other terms'
  std::vector<uint32_t> stamp_;      // by slot: which term and word type weighed it last
  std::vector<int32_t> best_;        // by slot: best weight of the current word type
  std::vector<uint32_t> touched_;
  std::vector<RankedCode> kept_, sorted_;
};

}  // namespace kes::search
