#include "search/exact_ranking.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <type_traits>

#include "search/hit.h"

namespace kes::search {
namespace {

constexpr WordType kGroupTypes[3] = {WordType::Term, WordType::Synonym, WordType::RootFamily};
// Weights stay below 2^20 (scores of at most 127, bonuses of at most 1023): sorted in two
// passes of ten bits.
constexpr int kLowBits = 10;
constexpr uint32_t kLowMask = (1u << kLowBits) - 1, kWeightMax = (1u << (2 * kLowBits)) - 1;
// The final sort's digits: three of seven bits.
constexpr int kDigitBits = 7;
constexpr uint32_t kDigitMask = (1u << kDigitBits) - 1;

bool testBit(const std::vector<uint64_t>& bits, uint32_t id) { return (bits[id >> 6] >> (id & 63)) & 1; }
void setBit(std::vector<uint64_t>& bits, uint32_t id) { bits[id >> 6] |= uint64_t{1} << (id & 63); }

// hitWeight for the word type of group G (0 the term, 1 synonyms, 2 root family), from the
// packed scores of a hit: one form per type, without the type's branches.
template <int G>
int32_t weightOf(uint32_t scoreBits) {
  const auto s = unpackScores(scoreBits);
  const int32_t base = baseWeight(kGroupTypes[G]);
  int32_t w = 0;
  if constexpr (G == 0)
    w = s.primary > 0 ? s.primary * 1000 + base
        : s.secondary > 0 ? s.secondary * 1000 + 700000
        : s.tertiary > 0 ? s.tertiary * 1000 + 300000 : 0;
  else
    w = s.primary > 0 ? s.primary * 1000 + base : 0;
  return s.bonus > 0 ? w + s.bonus + base / 1000 : w;
}

// Calls f(std::integral_constant<int, g>) for g = 0, 1, 2.
template <typename F>
void forEachGroup(F&& f) {
  f(std::integral_constant<int, 0>{});
  f(std::integral_constant<int, 1>{});
  f(std::integral_constant<int, 2>{});
}

// A word with this many times more hits than candidates left is looked up, not read: a look
// up costs about as much as reading two hits.
constexpr size_t kProbeRatio = 2;

// Up to this many codes are ranked by comparing them; more by counting sorts of their weights.
constexpr size_t kComparedCodes = 48;

// Calls keep(i, at) for each of `candidates` codes (ascending numbers, numberAt(i)) that
// `list` holds, at its entry `at`: looked up in the list's bitmap when the list is far
// longer, else in one pass over both that leaps over long stretches of the list.
template <typename NumberAt, typename Keep>
void matchIn(const SearchFile::TermList& list, size_t candidates, NumberAt numberAt, Keep keep) {
  if (list.bits && list.count > kProbeRatio * candidates) {
    for (size_t i = 0; i < candidates; ++i)
      if (const long at = indexByBitmap(list.bits, list.ranks, list.count, numberAt(i)); at >= 0)
        keep(i, static_cast<size_t>(at));
    return;
  }
  size_t j = 0;
  for (size_t i = 0; i < candidates && j < list.count; ++i) {
    const uint32_t n = numberAt(i);
    // Lists of like lengths advance a step or two per candidate: a few steps before leaping.
    for (int k = 0; k < 3 && j < list.count && termNumber(list, j) < n; ++k) ++j;
    if (j < list.count && termNumber(list, j) < n) {
      size_t step = 1;
      while (j + step < list.count && termNumber(list, j + step) < n) step *= 2;
      size_t lo = j + step / 2 + 1, hi = std::min(j + step, list.count);
      while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (termNumber(list, mid) < n) lo = mid + 1;
        else hi = mid;
      }
      j = lo;
    }
    if (j < list.count && termNumber(list, j) == n) keep(i, j);
  }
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

size_t ExactRanking::rank(const std::vector<const TermEntries*>& terms, uint32_t categoryMask, const SearchFile& file,
                          size_t cap, std::vector<RankedCode>& top) {
  top.clear();
  if (terms.empty() || !file.usable()) return 0;
  if (slotOf_.size() < file.codeCount()) slotOf_.resize(file.codeCount());
  // The bitmaps are kept clear between searches: clearing the bits a search set costs less
  // than clearing the whole map.
  if (listed_.size() != bitmapWords(file.codeCount())) {
    listed_.assign(bitmapWords(file.codeCount()), 0);
    groupBits_.assign(listed_.size(), 0);
  }

  size_t found = 0;
  if (rankTermLists(terms, categoryMask, file, cap, top, found)) return found;

  // The term with the fewest hits leads; the others narrow its codes, the shortest first.
  order_.clear();
  for (size_t t = 0; t < terms.size(); ++t) order_.emplace_back(hitsOf(*terms[t], file), t);
  std::stable_sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  listLead(*terms[order_[0].second], categoryMask, file);
  stamp_.assign(number_.size(), 0);
  best_.resize(number_.size());
  for (size_t k = 1; k < order_.size() && !alive_.empty(); ++k)
    narrow(*terms[order_[k].second], file, static_cast<uint32_t>(4 * k));
  found = select(terms.size(), cap, top);
  if (alive_.size() > listed_.size())
    std::fill(listed_.begin(), listed_.end(), 0);
  else
    for (uint32_t p : alive_) listed_[number_[p] >> 6] = 0;
  return found;
}

bool ExactRanking::rankTermLists(const std::vector<const TermEntries*>& terms, uint32_t mask, const SearchFile& file,
                                 size_t cap, std::vector<RankedCode>& top, size_t& found) {
  lists_.clear();
  for (const TermEntries* t : terms) {
    if (t->list < 0) return false;
    lists_.push_back(file.termList(static_cast<size_t>(t->list)));
    if (!lists_.back().entries) return false;
  }
  // The shortest list leads; the others keep the candidates they hold, the shortest first.
  order_.clear();
  for (size_t t = 0; t < lists_.size(); ++t) order_.emplace_back(lists_[t].count, t);
  std::stable_sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const SearchFile::TermList& lead = lists_[order_[0].second];
  // Code types lie in ranges of numbers: the lead's codes of the mask's types are those in
  // its ranges, found by halves in the lead's ascending numbers.
  number_.clear();
  sum_.clear();
  std::array<std::pair<uint32_t, uint32_t>, 5> ranges;
  size_t rangeCount = 0;
  for (int t = 0; t < 5; ++t)
    if (mask & (1u << t)) ranges[rangeCount++] = file.typeRange(t);
  for (size_t i = 1; i < rangeCount; ++i)  // at most five
    for (size_t j = i; j > 0 && ranges[j] < ranges[j - 1]; --j) std::swap(ranges[j], ranges[j - 1]);
  // Ranges that meet are one (all the books: every number), so that fewer ends are searched.
  size_t merged = 0;
  for (size_t r = 0; r < rangeCount; ++r)
    if (merged > 0 && ranges[merged - 1].second == ranges[r].first)
      ranges[merged - 1].second = ranges[r].second;
    else
      ranges[merged++] = ranges[r];
  rangeCount = merged;
  // The lead's entries in the ranges, as [from, to) of entry positions.
  std::array<std::pair<size_t, size_t>, 5> spans;
  // The first entry from `from` on whose code number is not below `number`.
  auto firstFrom = [&](size_t from, uint32_t number) {
    if (number == 0) return from;
    if (number >= file.codeCount()) return lead.count;
    size_t lo = from, hi = lead.count;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (termNumber(lead, mid) < number) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };
  for (size_t r = 0; r < rangeCount; ++r) {
    const size_t lo = firstFrom(0, ranges[r].first);
    spans[r] = {lo, std::max(lo, firstFrom(lo, ranges[r].second))};
  }
  // A single term's codes and weights are final: ranked by their weight numbers, or else
  // they go straight to kept_. With more, the second list narrows the lead's codes as it
  // reads them.
  const bool single = lists_.size() == 1;
  if (single && rankByWeightNumbers(lead, spans.data(), rangeCount, cap, top, found)) return true;
  const SearchFile::TermList* second = single ? nullptr : &lists_[order_[1].second];
  kept_.clear();
  for (size_t r = 0; r < rangeCount; ++r) {
    const auto [lo, end] = spans[r];
    if (single) {
      for (size_t i = lo; i < end; ++i) kept_.push_back({termNumber(lead, i), termWeight(lead, i)});
      continue;
    }
    matchIn(
        *second, end - lo, [&](size_t i) { return termNumber(lead, lo + i); },
        [&](size_t i, size_t at) {
          number_.push_back(termNumber(lead, lo + i));
          sum_.push_back(int64_t{termWeight(lead, lo + i)} + termWeight(*second, at));
        });
  }
  if (single) {
    found = best(cap, top);
    return true;
  }
  for (size_t k = 2; k < order_.size() && !number_.empty(); ++k) {
    const SearchFile::TermList& list = lists_[order_[k].second];
    size_t kept = 0;
    matchIn(
        list, number_.size(), [&](size_t i) { return number_[i]; },
        [&](size_t i, size_t at) {
          number_[kept] = number_[i];
          sum_[kept++] = sum_[i] + termWeight(list, at);
        });
    number_.resize(kept);
    sum_.resize(kept);
  }
  kept_.resize(number_.size());
  // The mean weight; a division by a constant is a multiplication.
  auto mean = [&](auto divisor) {
    for (size_t i = 0; i < number_.size(); ++i) kept_[i] = {number_[i], static_cast<int32_t>(sum_[i] / divisor)};
  };
  if (terms.size() == 2)
    mean(std::integral_constant<int64_t, 2>{});
  else if (terms.size() == 3)
    mean(std::integral_constant<int64_t, 3>{});
  else
    mean(static_cast<int64_t>(terms.size()));
  found = best(cap, top);
  return true;
}

bool ExactRanking::rankByWeightNumbers(const SearchFile::TermList& list, const std::pair<size_t, size_t>* spans,
                                       size_t spanCount, size_t cap, std::vector<RankedCode>& top, size_t& found) {
  auto weightNumber = [&](size_t i) { return loadU32(list.entries + 4 * i) >> kTermNumberBits; };
  // The compiler numbers a term's weights in ascending order: where they are so, a higher
  // number is a higher weight and one counting pass by number orders the codes.
  if (weightCounts_.size() < (size_t{1} << kTermWeightBits)) weightCounts_.assign(size_t{1} << kTermWeightBits, 0);
  uint32_t most = 0;
  found = 0;
  for (size_t r = 0; r < spanCount; ++r)
    for (size_t i = spans[r].first; i < spans[r].second; ++i) {
      const uint32_t w = weightNumber(i);
      ++weightCounts_[w];
      most = std::max(most, w);
      ++found;
    }
  auto weight = [&](uint32_t w) { return static_cast<int32_t>(loadU32(list.weights + 4 * w)); };
  bool ordered = most < list.weightCount && weight(0) > 0 && weight(most) <= static_cast<int32_t>(kWeightMax);
  for (uint32_t w = 1; w <= most && ordered; ++w) ordered = weight(w) > weight(w - 1);
  if (!ordered || cap == 0) {
    std::fill(weightCounts_.begin(), weightCounts_.begin() + most + 1, 0);
    return ordered;
  }
  // Only the highest numbers that hold the best `cap` codes are placed, each number's codes
  // from where the higher ones end.
  uint32_t lowest = most;
  size_t placed = 0;
  for (uint32_t w = most + 1; w-- > 0;) {
    const uint32_t count = weightCounts_[w];
    weightCounts_[w] = static_cast<uint32_t>(placed);
    placed += count;
    lowest = w;
    if (placed >= cap) break;
  }
  top.resize(placed);
  for (size_t r = 0; r < spanCount; ++r)
    for (size_t i = spans[r].first; i < spans[r].second; ++i)
      if (const uint32_t w = weightNumber(i); w >= lowest) top[weightCounts_[w]++] = {termNumber(list, i), weight(w)};
  std::fill(weightCounts_.begin(), weightCounts_.begin() + most + 1, 0);
  if (top.size() > cap) top.resize(cap);
  return true;
}

void ExactRanking::listLead(const TermEntries& term, uint32_t mask, const SearchFile& file) {
  number_.clear();
  sum_.clear();
  alive_.clear();
  forEachGroup([&](auto group) {
    constexpr int g = decltype(group)::value;
    // A code first listed by an earlier word type keeps that weight; within one type the
    // best weight of its words counts (one word names a code once).
    const bool several = term.groups[g].size() > 1;
    const size_t from = number_.size();
    for (uint32_t entry : term.groups[g]) {
      forEachHit(file, entry, mask, [&](uint32_t id, uint32_t scores) {
        const int32_t w = weightOf<g>(scores);
        if (!testBit(listed_, id)) {
          setBit(listed_, id);
          if (several) setBit(groupBits_, id);
          slotOf_[id] = static_cast<int32_t>(number_.size());
          alive_.push_back(static_cast<uint32_t>(number_.size()));
          number_.push_back(id);
          sum_.push_back(w);
        } else if (several && testBit(groupBits_, id)) {
          int64_t& weight = sum_[static_cast<size_t>(slotOf_[id])];
          weight = std::max<int64_t>(weight, w);
        }
      });
    }
    if (several)
      for (size_t p = from; p < number_.size(); ++p) groupBits_[number_[p] >> 6] = 0;
  });
}

void ExactRanking::narrow(const TermEntries& term, const SearchFile& file, uint32_t stampBase) {
  auto weigh = [&](size_t p, int32_t w, uint32_t stamp) {
    if (stamp_[p] == stamp) {
      best_[p] = std::max(best_[p], w);
    } else {
      stamp_[p] = stamp;
      best_[p] = w;
      touched_.push_back(static_cast<uint32_t>(p));
    }
  };
  const uint32_t codes = file.codeCount();
  forEachGroup([&](auto group) {
    constexpr int g = decltype(group)::value;
    const uint32_t stamp = stampBase + static_cast<uint32_t>(g) + 1;  // earlier terms' stamps are smaller
    // Weighed by an earlier word type of this term: that weight stands.
    auto earlier = [&](size_t p) { return stamp_[p] > stampBase && stamp_[p] < stamp; };
    touched_.clear();
    for (uint32_t entry : term.groups[g]) {
      const SearchFile::WordHits word = file.wordHits(entry);
      if (word.bits && word.count > kProbeRatio * alive_.size()) {
        for (uint32_t p : alive_) {
          if (earlier(p)) continue;
          const long at = hitIndexOf(word, number_[p]);
          if (at >= 0) weigh(p, weightOf<g>(hitScoreBits(word.hits, static_cast<size_t>(at))), stamp);
        }
        continue;
      }
      // A candidate's code type is in the mask already: only whether it is a candidate counts.
      for (size_t i = 0; i < word.count; ++i) {
        const uint32_t id = hitNumber(word.hits, i);
        if (id >= codes || !testBit(listed_, id)) continue;
        const auto p = static_cast<size_t>(slotOf_[id]);
        if (!earlier(p)) weigh(p, weightOf<g>(hitScoreBits(word.hits, i)), stamp);
      }
    }
    for (uint32_t p : touched_) sum_[p] += best_[p];
  });
  // The candidates this term does not hit drop out.
  size_t kept = 0;
  for (uint32_t p : alive_) {
    if (stamp_[p] > stampBase)
      alive_[kept++] = p;
    else
      listed_[number_[p] >> 6] &= ~(uint64_t{1} << (number_[p] & 63));
  }
  alive_.resize(kept);
}

size_t ExactRanking::select(size_t terms, size_t cap, std::vector<RankedCode>& top) {
  // The candidates in ascending number order: the sorts below keep it among equal weights.
  kept_.clear();
  const auto n = static_cast<int64_t>(terms);
  if (alive_.size() <= 512) {  // few: sorting them beats reading the whole bitmap
    for (uint32_t p : alive_) kept_.push_back({number_[p], static_cast<int32_t>(sum_[p] / n)});
    std::sort(kept_.begin(), kept_.end(), [](const RankedCode& a, const RankedCode& b) { return a.number < b.number; });
  } else {
    for (size_t i = 0; i < listed_.size(); ++i)
      for (uint64_t bits = listed_[i]; bits; bits &= bits - 1) {
        const auto id = static_cast<uint32_t>(i * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
        kept_.push_back({id, static_cast<int32_t>(sum_[static_cast<size_t>(slotOf_[id])] / n)});
      }
  }
  return best(cap, top);
}

size_t ExactRanking::best(size_t cap, std::vector<RankedCode>& top) {
  const size_t found = kept_.size();
  if (cap == 0 || found == 0) return found;
  if (found <= kComparedCodes) {
    top.assign(kept_.begin(), kept_.end());
    std::sort(top.begin(), top.end(), [](const RankedCode& a, const RankedCode& b) {
      return a.weight != b.weight ? a.weight > b.weight : a.number < b.number;
    });
    if (top.size() > cap) top.resize(cap);
    return found;
  }

  auto high = [](const RankedCode& r) { return sortWeight(r.weight) >> kLowBits; };
  uint32_t threshold = 0;
  if (found > cap) {
    // Only codes whose upper weight bits reach those of the cap-th best can be among the best.
    std::array<uint32_t, kLowMask + 2> count{};
    for (const RankedCode& r : kept_) ++count[high(r)];
    threshold = kLowMask;
    for (size_t above = 0; threshold > 0; --threshold) {
      above += count[threshold];
      if (above >= cap) break;
    }
  }
  sorted_.clear();
  for (const RankedCode& r : kept_)
    if (high(r) >= threshold) sorted_.push_back(r);
  // Stable counting sorts by digits of the weight, lowest first, all descending; a digit all
  // codes share is skipped. Small digits keep the counting cheap for a few hundred codes.
  std::vector<RankedCode>* in = &sorted_;
  std::vector<RankedCode>* out = &top;
  out->resize(in->size());
  for (int shift = 0; shift < 2 * kLowBits; shift += kDigitBits) {
    std::array<uint32_t, kDigitMask + 2> digits{};
    auto digit = [&](const RankedCode& r) { return kDigitMask - ((sortWeight(r.weight) >> shift) & kDigitMask); };
    for (const RankedCode& r : *in) ++digits[digit(r) + 1];
    if (std::find(digits.begin(), digits.end(), in->size()) != digits.end()) continue;
    for (size_t b = 1; b < digits.size(); ++b) digits[b] += digits[b - 1];
    for (const RankedCode& r : *in) (*out)[digits[digit(r)]++] = r;
    std::swap(in, out);
  }
  if (in != &top) top.assign(in->begin(), in->begin() + static_cast<long>(std::min(cap, in->size())));
  else top.resize(std::min(cap, top.size()));
  return found;
}

}  // namespace kes::search
