#include "search/exact_ranking.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "search/hit.h"

namespace kes::search {
namespace {

constexpr WordType kGroupTypes[3] = {WordType::Term, WordType::Synonym, WordType::RootFamily};
// Weights stay below 2^20 (scores of at most 127, bonuses of at most 1023): sorted in two
// passes of ten bits.
constexpr int kLowBits = 10;
constexpr uint32_t kLowMask = (1u << kLowBits) - 1, kWeightMax = (1u << (2 * kLowBits)) - 1;

bool testBit(const std::vector<uint64_t>& bits, uint32_t id) { return (bits[id >> 6] >> (id & 63)) & 1; }
void setBit(std::vector<uint64_t>& bits, uint32_t id) { bits[id >> 6] |= uint64_t{1} << (id & 63); }

int32_t weightOf(uint32_t scoreBits, WordType type, int32_t base) {
  const HitScores s = unpackScores(scoreBits);
  return hitWeight(s.primary, s.secondary, s.tertiary, s.bonus, type, base);
}

uint32_t sortWeight(int32_t w) { return w <= 0 ? 0 : std::min(static_cast<uint32_t>(w), kWeightMax); }

// Calls visit(number, scoreBits) for the hits of `entry` whose type is in the mask.
template <typename Visit>
void forEachHit(const SearchFile& file, uint32_t entry, uint32_t mask, Visit&& visit) {
  size_t n = 0;
  const unsigned char* hits = file.hits(entry, n);
  const uint32_t codes = file.codeCount();
  for (size_t i = 0; i < n; ++i) {
    if ((hitType(hits, i) & mask) == 0) continue;
    const uint32_t number = hitNumber(hits, i);
    if (number < codes) visit(number, hitScoreBits(hits, i));
  }
}

size_t hitsOf(const TermEntries& term, const SearchFile& file) {
  size_t total = 0;
  for (const auto& group : term.groups)
    for (uint32_t entry : group) {
      size_t n = 0;
      file.hits(entry, n);
      total += n;
    }
  return total;
}

}  // namespace

size_t ExactRanking::rank(const std::vector<TermEntries>& terms, uint32_t categoryMask, const SearchFile& file,
                          size_t cap, std::vector<RankedCode>& top) {
  top.clear();
  if (terms.empty() || !file.usable()) return 0;
  const size_t words = (file.codeCount() + 63) / 64;
  alive_.assign(words, 0);
  if (slotOf_.size() < file.codeCount()) slotOf_.resize(file.codeCount());

  // The term with the fewest hits leads; the others narrow its codes, the shortest first.
  std::vector<std::pair<size_t, size_t>> order;  // (hits, term)
  for (size_t t = 0; t < terms.size(); ++t) order.emplace_back(hitsOf(terms[t], file), t);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  listLead(terms[order[0].second], categoryMask, file);
  stamp_.assign(number_.size(), 0);
  best_.resize(number_.size());
  for (size_t k = 1; k < order.size(); ++k) narrow(terms[order[k].second], categoryMask, file, static_cast<uint32_t>(4 * k));
  return select(terms.size(), cap, top);
}

void ExactRanking::listLead(const TermEntries& term, uint32_t mask, const SearchFile& file) {
  number_.clear();
  sum_.clear();
  for (size_t g = 0; g < 3; ++g) {
    const WordType type = kGroupTypes[g];
    const int32_t base = baseWeight(type);
    if (g > 0) groupBits_.assign(alive_.size(), 0);
    // A code first listed by an earlier word type keeps that weight; within one type the
    // best weight of its words counts.
    for (uint32_t entry : term.groups[g]) {
      forEachHit(file, entry, mask, [&](uint32_t id, uint32_t scores) {
        const int32_t w = weightOf(scores, type, base);
        if (!testBit(alive_, id)) {
          setBit(alive_, id);
          if (g > 0) setBit(groupBits_, id);
          slotOf_[id] = static_cast<int32_t>(number_.size());
          number_.push_back(id);
          sum_.push_back(w);
        } else if (g > 0 && testBit(groupBits_, id)) {
          int64_t& weight = sum_[static_cast<size_t>(slotOf_[id])];
          weight = std::max<int64_t>(weight, w);
        }
      });
    }
  }
}

void ExactRanking::narrow(const TermEntries& term, uint32_t mask, const SearchFile& file, uint32_t stampBase) {
  hitNow_.assign(alive_.size(), 0);
  for (size_t g = 0; g < 3; ++g) {
    const WordType type = kGroupTypes[g];
    const int32_t base = baseWeight(type);
    const uint32_t stamp = stampBase + static_cast<uint32_t>(g) + 1;  // earlier terms' stamps are smaller
    touched_.clear();
    for (uint32_t entry : term.groups[g]) {
      forEachHit(file, entry, mask, [&](uint32_t id, uint32_t scores) {
        if (!testBit(alive_, id)) return;
        const auto p = static_cast<size_t>(slotOf_[id]);
        if (stamp_[p] > stampBase && stamp_[p] < stamp) return;  // weighed by an earlier word type
        const int32_t w = weightOf(scores, type, base);
        if (stamp_[p] == stamp) {
          best_[p] = std::max(best_[p], w);
        } else {
          stamp_[p] = stamp;
          best_[p] = w;
          touched_.push_back(static_cast<uint32_t>(p));
        }
      });
    }
    for (uint32_t p : touched_) {
      sum_[p] += best_[p];
      setBit(hitNow_, number_[p]);
    }
  }
  for (size_t i = 0; i < alive_.size(); ++i) alive_[i] &= hitNow_[i];
}

size_t ExactRanking::select(size_t terms, size_t cap, std::vector<RankedCode>& top) {
  // The codes in ascending number order: the counting sorts below keep it among equal weights.
  kept_.clear();
  const auto n = static_cast<int64_t>(terms);
  for (size_t i = 0; i < alive_.size(); ++i)
    for (uint64_t bits = alive_[i]; bits; bits &= bits - 1) {
      const auto id = static_cast<uint32_t>(i * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
      kept_.push_back({id, static_cast<int32_t>(sum_[static_cast<size_t>(slotOf_[id])] / n)});
    }
  const size_t found = kept_.size();
  if (cap == 0 || found == 0) return found;

  std::array<uint32_t, kLowMask + 2> count{};
  auto high = [](const RankedCode& r) { return sortWeight(r.weight) >> kLowBits; };
  auto low = [](const RankedCode& r) { return sortWeight(r.weight) & kLowMask; };
  sorted_.assign(kept_.begin(), kept_.end());
  if (found > cap) {
    // Only codes whose upper weight bits reach those of the cap-th best can be among the best.
    for (const RankedCode& r : sorted_) ++count[high(r)];
    uint32_t threshold = kLowMask;
    for (size_t above = 0; threshold > 0; --threshold) {
      above += count[threshold];
      if (above >= cap) break;
    }
    sorted_.erase(std::remove_if(sorted_.begin(), sorted_.end(), [&](const RankedCode& r) { return high(r) < threshold; }),
                  sorted_.end());
  }
  // Two stable counting sorts, low bits then high bits, both descending.
  std::vector<RankedCode>& from = sorted_;
  top.resize(from.size());
  for (auto [key, in, out] : {std::tuple{0, &from, &top}, std::tuple{1, &top, &from}}) {
    count.fill(0);
    for (const RankedCode& r : *in) ++count[kLowMask - (key == 0 ? low(r) : high(r)) + 1];
    for (size_t b = 1; b < count.size(); ++b) count[b] += count[b - 1];
    for (const RankedCode& r : *in) (*out)[count[kLowMask - (key == 0 ? low(r) : high(r))]++] = r;
  }
  top.assign(from.begin(), from.begin() + static_cast<long>(std::min(cap, from.size())));
  return found;
}

}  // namespace kes::search
