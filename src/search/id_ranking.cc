#include "search/id_ranking.h"

#include <algorithm>

#include "search/word_index.h"

namespace kes::search {
namespace {

constexpr WordType kGroupTypes[3] = {WordType::Term, WordType::Synonym, WordType::RootFamily};

bool testBit(const std::vector<uint64_t>& bits, uint32_t id) { return (bits[id >> 6] >> (id & 63)) & 1; }

// Sets the bit of `id`; whether it was clear.
bool setBit(std::vector<uint64_t>& bits, uint32_t id) {
  uint64_t& word = bits[id >> 6];
  const uint64_t bit = uint64_t{1} << (id & 63);
  const bool fresh = (word & bit) == 0;
  word |= bit;
  return fresh;
}

// Calls visit(id, record) for the records of `span` whose code type is in the mask and whose
// code is in `keep` (a bitmap; all codes when null), with the record's bytes. False when the
// span is not wholly there or a number is out of range.
template <typename Visit>
bool forEachRecord(const RecordSpan& span, uint32_t categoryMask, const WordIds& ids, DataReader& hits,
                   const uint64_t* keep, Visit&& visit) {
  const unsigned char* entries = ids.entries(span.first, span.count);
  if (!entries) return false;
  std::string_view bytes = hits.viewUpTo(span.first * static_cast<int64_t>(kHitRecordSize), span.count * kHitRecordSize);
  if (bytes.size() != span.count * kHitRecordSize) return false;
  const uint32_t codes = ids.codeCount();
  for (size_t i = 0; i < span.count; ++i) {
    const uint32_t entry = entryAt(entries, i);
    if ((codeTypeOf(entry) & categoryMask) == 0) continue;
    const uint32_t id = idOf(entry);
    if (id >= codes) return false;
    if (keep && ((keep[id >> 6] >> (id & 63)) & 1) == 0) continue;
    visit(id, bytes.data() + i * kHitRecordSize);
  }
  return true;
}

// The same over the spans of one word type.
template <typename Visit>
bool forEachRecord(const std::vector<RecordSpan>& spans, uint32_t categoryMask, const WordIds& ids,
                   DataReader& hits, const uint64_t* keep, Visit&& visit) {
  for (const RecordSpan& span : spans)
    if (!forEachRecord(span, categoryMask, ids, hits, keep, visit)) return false;
  return true;
}

int32_t weightOf(const char* record, WordType type, int32_t base) {
  return hitWeight(readI16(record + 6), readI16(record + 8), readI16(record + 10), readI16(record + 12), type, base);
}

size_t recordsOf(const TermSpans& term) {
  size_t n = 0;
  for (const auto& group : term.groups)
    for (const RecordSpan& span : group) n += span.count;
  return n;
}

}  // namespace

bool IdRanking::rank(const std::vector<TermSpans>& terms, const std::vector<long>& knownCounts,
                     uint32_t categoryMask, const WordIds& ids, DataReader& hits, std::vector<Hit>& results) {
  results.clear();
  if (!ids.usable() || !ids.uniqueHits() || terms.empty()) return false;
  // Within these many records no hit list reaches its limit, whatever the mask.
  for (const TermSpans& term : terms)
    if (recordsOf(term) > kMaxHits) return false;

  const size_t words = (ids.codeCount() + 63) / 64;
  listed_.assign(words, 0);
  if (position_.size() < ids.codeCount()) position_.resize(ids.codeCount());
  if (terms.size() == 1) return listTerm(terms[0], categoryMask, ids, hits, nullptr, results);

  // The list with the fewest codes leads (the first of equals; none below 9999 leaves the
  // first). Counts the compiler did not make are made here.
  size_t lead = 0;
  long fewest = 9999;
  counts_ = knownCounts;
  for (size_t j = 0; j < terms.size(); ++j) {
    if (counts_[j] < 0) {
      common_.assign(words, 0);
      counts_[j] = markTerm(terms[j], categoryMask, ids, hits, common_);
      if (counts_[j] < 0) return false;
    }
    if (counts_[j] < fewest) {
      fewest = counts_[j];
      lead = j;
    }
  }

  // The codes every term hits, narrowed term by term (the shortest lists first), keeping the
  // records of each term that hit a code still in the running: the final codes' weights
  // are among them, so no term is read twice.
  common_.assign(words, 0);
  if (markTerm(terms[lead], categoryMask, ids, hits, common_) < 0) return false;
  order_.clear();
  for (size_t j = 0; j < terms.size(); ++j)
    if (j != lead) order_.push_back(j);
  std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return counts_[a] < counts_[b]; });
  kept_.resize(terms.size());
  for (size_t j : order_) {
    next_.assign(words, 0);
    kept_[j].clear();
    for (size_t g = 0; g < 3; ++g) {
      bool whole = forEachRecord(terms[j].groups[g], categoryMask, ids, hits, common_.data(),
                                 [&](uint32_t id, const char* record) {
        next_[id >> 6] |= uint64_t{1} << (id & 63);
        kept_[j].push_back({id, static_cast<uint32_t>(g), record});
      });
      if (!whole) return false;
    }
    std::swap(common_, next_);
  }

  if (!listTerm(terms[lead], categoryMask, ids, hits, &common_, results)) return false;
  sums_.assign(results.size(), 0);
  stamps_.assign(results.size(), 0);
  best_.resize(results.size());
  for (size_t j : order_) weighKept(kept_[j], static_cast<uint32_t>(j) * 4);
  const auto n = static_cast<int64_t>(terms.size());
  for (size_t p = 0; p < results.size(); ++p)
    results[p].weight = static_cast<int32_t>((results[p].weight + sums_[p]) / n);
  return true;
}

long IdRanking::markTerm(const TermSpans& term, uint32_t categoryMask, const WordIds& ids, DataReader& hits,
                         std::vector<uint64_t>& bits) {
  long count = 0;
  for (const auto& group : term.groups) {
    for (const RecordSpan& span : group) {
      // A word names each code once, so into an empty set every record adds a code: the
      // bitmap need not be read back (that would chain each record to the one before).
      const bool fresh = count == 0;
      bool whole = forEachRecord(span, categoryMask, ids, hits, nullptr, [&](uint32_t id, const char*) {
        uint64_t& word = bits[id >> 6];
        const uint64_t bit = uint64_t{1} << (id & 63);
        count += fresh || (word & bit) == 0;
        word |= bit;
      });
      if (!whole) return -1;
    }
  }
  return count;
}

bool IdRanking::listTerm(const TermSpans& term, uint32_t categoryMask, const WordIds& ids, DataReader& hits,
                         const std::vector<uint64_t>* keep, std::vector<Hit>& results) {
  results.reserve(recordsOf(term));
  for (size_t g = 0; g < 3; ++g) {
    const WordType type = kGroupTypes[g];
    const int32_t base = baseWeight(type);
    // A code first listed by an earlier word type keeps that weight; within one type the
    // best weight of its words counts. The places of codes are kept where a later word may
    // raise their weight, and for the weighing of other terms; a single term's own words
    // name each code once, so its first word type needs none.
    const bool placed = keep || g > 0;
    if (g > 0) groupBits_.assign(listed_.size(), 0);
    // Into an empty list a word's records all add codes: the bitmap need not be read back.
    const bool fresh = results.empty() && term.groups[g].size() == 1;
    bool whole = forEachRecord(term.groups[g], categoryMask, ids, hits, keep ? keep->data() : nullptr,
                               [&](uint32_t id, const char* record) {
      const int32_t w = weightOf(record, type, base);
      bool added = true;
      if (fresh)
        listed_[id >> 6] |= uint64_t{1} << (id & 63);
      else
        added = setBit(listed_, id);
      if (added) {
        if (placed) position_[id] = static_cast<int32_t>(results.size());
        if (g > 0) setBit(groupBits_, id);
        Hit& hit = results.emplace_back();
        readRecordCode(record, hit.code);
        hit.weight = w;
      } else if (g > 0 && testBit(groupBits_, id)) {
        int32_t& weight = results[static_cast<size_t>(position_[id])].weight;
        weight = std::max(weight, w);
      }
    });
    if (!whole) return false;
  }
  return true;
}

void IdRanking::weighKept(const std::vector<KeptRecord>& records, uint32_t stampBase) {
  size_t at = 0;
  for (uint32_t g = 0; g < 3; ++g) {
    const WordType type = kGroupTypes[g];
    const int32_t base = baseWeight(type);
    const uint32_t stamp = stampBase + g + 1;  // stamps of earlier terms are smaller
    touched_.clear();
    for (; at < records.size() && records[at].group == g; ++at) {
      const KeptRecord& r = records[at];
      if (!testBit(common_, r.id)) continue;
      const auto p = static_cast<size_t>(position_[r.id]);
      if (stamps_[p] > stampBase && stamps_[p] < stamp) continue;  // weighed by an earlier word type
      const int32_t w = weightOf(r.record, type, base);
      if (stamps_[p] == stamp) {
        best_[p] = std::max(best_[p], w);
      } else {
        stamps_[p] = stamp;
        best_[p] = w;
        touched_.push_back(static_cast<int32_t>(p));
      }
    }
    for (int32_t p : touched_) sums_[static_cast<size_t>(p)] += best_[static_cast<size_t>(p)];
  }
}

}  // namespace kes::search
