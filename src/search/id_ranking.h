// The merge and intersection of the word search over code numbers (data/searchresults.ids):
// per term, a bitmap of the codes its words hit; the codes every term hits are the AND of the
// bitmaps, and only they are weighed. The answer is the general merge's, hit for hit and in
// the same order; where the numbers cannot give it exactly, rank() declines.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "search/data_reader.h"
#include "search/hit.h"
#include "search/word_ids.h"

namespace kes::search {

// Hit records [first, first + count) of searchresults.dat: the records one word reads.
struct RecordSpan {
  int64_t first = 0;
  size_t count = 0;
};

// The words of one query term, by word type: the term itself, its synonyms, its root family.
struct TermSpans {
  std::array<std::vector<RecordSpan>, 3> groups;
};

class IdRanking {
 public:
  // The codes that every term hits with their mean weights, in the order of the term list
  // with the fewest codes (unsorted), into `results`. False, with `results` unspecified, when
  // the numbers do not cover the records, the file does not promise distinct codes per
  // word, or a term reads so many records that the hit-list limits could come into play.
  // `knownCounts`: each term's number of codes when known beforehand (else -1).
  bool rank(const std::vector<TermSpans>& terms, const std::vector<long>& knownCounts, uint32_t categoryMask,
            const WordIds& ids, DataReader& hits, std::vector<Hit>& results);

 private:
  // A record of a term whose code may be among the results.
  struct KeptRecord {
    uint32_t id;
    uint32_t group;  // word type - 1
    const char* record;
  };

  // Marks the codes of a term in `bits`; their number, or -1 on a number out of range.
  long markTerm(const TermSpans& term, uint32_t categoryMask, const WordIds& ids, DataReader& hits,
                std::vector<uint64_t>& bits);
  // Appends the term's list (its codes in `keep`, all when null) with its weights, marking
  // them in listed_.
  bool listTerm(const TermSpans& term, uint32_t categoryMask, const WordIds& ids, DataReader& hits,
                const std::vector<uint64_t>* keep, std::vector<Hit>& results);
  // Adds the weights of a term's kept records (in word-type order) of the codes in common_
  // to sums_.
  void weighKept(const std::vector<KeptRecord>& records, uint32_t stampBase);

  std::vector<long> counts_;         // by term: its number of codes
  std::vector<uint64_t> common_;     // the codes every term read so far hits
  std::vector<uint64_t> next_;       // the same after the term being read
  std::vector<uint64_t> listed_;     // the codes listed so far
  std::vector<uint64_t> groupBits_;  // those first listed by the current word type
  std::vector<int32_t> position_;    // by code number: the code's place in the results
  std::vector<int64_t> sums_;        // by place: weights of the other terms
  std::vector<uint32_t> stamps_;     // by place: which term and word type weighed it last
  std::vector<int32_t> best_;        // by place: the best weight of the current word type
  std::vector<int32_t> touched_;
  std::vector<size_t> order_;                  // the other terms, shortest first
  std::vector<std::vector<KeptRecord>> kept_;  // by term
};

}  // namespace kes::search
