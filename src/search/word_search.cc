#include "search/word_search.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <memory>

#include "search/search_tree.h"
#include "search/word_normalize.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"

namespace kes::search {
namespace {

constexpr int kMaxExpansion = 5;
constexpr int kMaxFamily = 20;
constexpr size_t kMaxCachedDescriptions = 40000;

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compareNoCase(a, b) == 0;
}

int32_t baseWeight(WordType type) {
  switch (type) {
    case WordType::Term: return 800000;
    case WordType::Synonym: return 400000;
    case WordType::RootFamily: return 200000;
  }
  return -1;
}

}  // namespace

// The files a search reads: opened on the first search and mapped for the object's life, so
// a search reads hit lists and word records in place instead of opening five files.
struct DoSearchResults::SearchFiles {
  explicit SearchFiles(const std::string& dir)
      : hits(dir + "searchresults.dat"),
        synonymRecords(dir + "synonyms.idx"),
        synonymWords(dir + "synonyms.dat"),
        rootRecords(dir + "roots_actual.dat"),
        familyWords(dir + "roots_family.dat") {}
  DataReader hits, synonymRecords, synonymWords, rootRecords, familyWords;
};

std::string tooManyResultsMessage(std::string_view query) {
  return "The term " + std::string(query) +
         " yields too many results.\r\nAn additional term is required to process the search.";
}

std::string numberWord(long value) {
  static constexpr const char* kWords[] = {"zero",    "one",     "two",       "three",    "four",
                                           "five",    "six",     "seven",     "eight",    "nine",
                                           "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                           "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
                                           "twenty"};
  return value >= 0 && value <= 20 ? kWords[value] : "";
}

namespace {

// Minimum and maximum weight over ranges of positions, with updates on swaps. The quicksort's
// scans ("move j down while weight <= p", "move i up while weight >= p") become searches for
// the nearest weight above or below the pivot, so runs of equal weights cost log n, not n.
class WeightRanges {
 public:
  explicit WeightRanges(const std::vector<Hit>& hits) {
    size_ = 1;
    while (size_ < hits.size()) size_ <<= 1;
    min_.assign(2 * size_, INT32_MAX);
    max_.assign(2 * size_, INT32_MIN);
    for (size_t k = 0; k < hits.size(); ++k) min_[size_ + k] = max_[size_ + k] = hits[k].weight;
    for (size_t n = size_ - 1; n >= 1; --n) pull(n);
  }
  void set(size_t k, int32_t w) {
    size_t n = size_ + k;
    min_[n] = max_[n] = w;
    for (n >>= 1; n >= 1; n >>= 1) pull(n);
  }
  // The last position in [a, b] whose weight is above p; -1 when none.
  long lastAbove(long a, long b, int32_t p) const { return lastAbove(1, 0, static_cast<long>(size_) - 1, a, b, p); }
  // The first position in [a, b] whose weight is below p; -1 when none.
  long firstBelow(long a, long b, int32_t p) const { return firstBelow(1, 0, static_cast<long>(size_) - 1, a, b, p); }

 private:
  void pull(size_t n) {
    min_[n] = std::min(min_[2 * n], min_[2 * n + 1]);
    max_[n] = std::max(max_[2 * n], max_[2 * n + 1]);
  }
  long lastAbove(size_t n, long lo, long hi, long a, long b, int32_t p) const {
    if (hi < a || lo > b || max_[n] <= p) return -1;
    if (lo == hi) return lo;
    long mid = (lo + hi) / 2;
    long r = lastAbove(2 * n + 1, mid + 1, hi, a, b, p);
    return r >= 0 ? r : lastAbove(2 * n, lo, mid, a, b, p);
  }
  long firstBelow(size_t n, long lo, long hi, long a, long b, int32_t p) const {
    if (hi < a || lo > b || min_[n] >= p) return -1;
    if (lo == hi) return lo;
    long mid = (lo + hi) / 2;
    long l = firstBelow(2 * n, lo, mid, a, b, p);
    return l >= 0 ? l : firstBelow(2 * n + 1, mid + 1, hi, a, b, p);
  }
  size_t size_ = 1;
  std::vector<int32_t> min_, max_;
};

}  // namespace

void sortByWeight(std::vector<Hit>& hits, size_t limit) {
  if (hits.size() < 2) return;
  WeightRanges ranges(hits);
  auto swapAt = [&](long a, long b) {
    std::swap(hits[static_cast<size_t>(a)], hits[static_cast<size_t>(b)]);
    ranges.set(static_cast<size_t>(a), hits[static_cast<size_t>(a)].weight);
    ranges.set(static_cast<size_t>(b), hits[static_cast<size_t>(b)].weight);
  };
  // Explicit stack of ranges: the partitions may nest as deep as the list is long.
  std::vector<std::pair<long, long>> pending;
  pending.emplace_back(0, static_cast<long>(hits.size()) - 1);
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
    // A range only permutes its own elements: one wholly past the limit changes nothing below it.
    if (lo >= hi || static_cast<size_t>(lo) >= limit) continue;
    const int32_t p = hits[static_cast<size_t>(lo)].weight;
    long i = lo, j = hi;
    while (i != j) {
      long above = ranges.lastAbove(i + 1, j, p);  // j moves down over weights <= p
      j = above >= 0 ? above : i;
      if (j != i) swapAt(i, j);
      long below = i < j ? ranges.firstBelow(i, j - 1, p) : -1;  // i moves up over weights >= p
      i = below >= 0 ? below : j;
      if (i != j) swapAt(i, j);
    }
    pending.emplace_back(i + 1, hi);
    pending.emplace_back(lo, i - 1);
  }
}

DoSearchResults::DoSearchResults(const std::string& dataDir, const CodeCatalog& catalog)
    : dataDir_(dataDir), catalog_(catalog) {
  load();
}

DoSearchResults::DoSearchResults() : DoSearchResults(kes::programPath("data/"), storeCatalog()) {}

DoSearchResults::~DoSearchResults() = default;

void DoSearchResults::load() {
  index_.load(readWholeFile(dataDir_ + "searchresults.idx"));
  if (index_.size() == 0)
    kes::showMessage("DoSearchResults::DoSearchResults() - Error trying to load SEARCHRESULTS_IDX");
  synonymBlocks_.load(readWholeFile(dataDir_ + "synonyms.sdx"), false);
  rootBlocks_.load(readWholeFile(dataDir_ + "roots_actual.idx"), true);
  ranges_.load(dataDir_ + "ch_ranges.idx", dataDir_ + "ch_ranges.dat");
}

DoSearchResults::SearchFiles& DoSearchResults::files() const {
  if (!files_) files_ = std::make_unique<SearchFiles>(dataDir_);
  return *files_;
}

int DoSearchResults::search(uint32_t categoryMask, std::string& text, std::vector<std::string>& lines, int cap) {
  categoryMask_ = categoryMask;
  searching_ = true;
  categoryUnion_ = 15;
  const std::string query = text.substr(0, kQueryMax);

  std::vector<std::string> terms;
  size_t pos = 0;
  while (pos < query.size() && static_cast<int>(terms.size()) < kMaxTerms) {
    size_t end = query.find(' ', pos);
    if (end == std::string::npos) end = query.size();
    std::string_view token(query.data() + pos, end - pos);
    pos = end + 1;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) token.remove_prefix(1);
    // Terms are looked up as index words: case and punctuation do not matter.
    std::string term = indexWordOf(token);
    if (term.empty() || isStopWord(term) || leadingInteger(term) != 0) continue;
    terms.push_back(std::move(term));
  }

  if (terms.size() == 1 && equalsNoCase(terms[0], "REPAIR")) {
    results_.clear();
    searching_ = false;
    return kTooManyResults;
  }
  std::string rebuilt;
  for (const auto& t : terms) rebuilt += (rebuilt.empty() ? "" : " ") + t;

  if (!terms.empty()) {
    searchTerms(terms, cap < 0 ? 0 : static_cast<size_t>(cap));
    emitResults(lines, cap);
  } else {
    results_.clear();
    categoryUnion_ = 0;
  }
  text = toLower(rebuilt);
  searching_ = false;
  return static_cast<int>(categoryUnion_);
}

std::vector<std::string> DoSearchResults::findSynonyms(std::string_view term) const {
  std::vector<std::string> synonyms;
  if (term.empty()) return synonyms;
  if (std::isdigit(static_cast<unsigned char>(term[0]))) {
    std::string word = numberWord(leadingInteger(term));
    if (!word.empty()) synonyms.push_back(word);
    return synonyms;
  }
  long block = synonymBlocks_.blockFor(term);
  if (block < 0) return synonyms;
  SearchFiles& f = files();
  auto records = readWordRecords(f.synonymRecords, synonymBlocks_.entries()[static_cast<size_t>(block)].record,
                                 kRecordsPerBlock);
  auto found = std::find_if(records.begin(), records.end(),
                            [&](const WordRecord& r) { return compareNoCase(term, r.word) <= 0; });
  if (found == records.end() || !equalsNoCase(found->word, term)) return synonyms;
  for (auto& word : readListWords(f.synonymWords, found->listOffset, std::min<int>(found->listCount, kMaxExpansion)))
    if (!equalsNoCase(word, term)) synonyms.push_back(std::move(word));
  return synonyms;
}

std::vector<std::string> DoSearchResults::findRootFamily(std::string& term) const {
  std::vector<std::string> family;
  term = toUpper(term);
  if (term.empty() || term[0] < 'A' || term[0] > 'Z') return family;
  // A term sorting before the first block's word may still begin that word.
  long block = std::max(rootBlocks_.blockFor(term), 0L);
  if (rootBlocks_.entries().empty()) return family;
  SearchFiles& f = files();
  // One record past the block: a prefix whose first word opens the next block finds it.
  auto records = readWordRecords(f.rootRecords, rootBlocks_.entries()[static_cast<size_t>(block)].record,
                                 kRecordsPerBlock + 1);
  auto found = std::find_if(records.begin(), records.end(),
                            [&](const WordRecord& r) { return compareNoCase(term, r.word, term.size()) <= 0; });
  if (found == records.end() || compareNoCase(found->word, term, term.size()) != 0) return family;
  if (found->listCount < 2) return family;
  for (auto& word : readListWords(f.familyWords, found->listOffset, std::min<int>(found->listCount, kMaxFamily))) {
    if (equalsNoCase(word, term) || word.size() < 2) continue;
    family.push_back(std::move(word));
    if (static_cast<int>(family.size()) == kMaxExpansion) break;
  }
  return family;
}

size_t DoSearchResults::fetchHitList(const std::vector<std::string>& words, WordType type, std::vector<Hit>& out) {
  const int32_t base = baseWeight(type);
  if (base < 0) {
    kes::showMessage("Invalid WordType in DoSearchResults::fetchHitList()");
    out.clear();
    return 0;
  }
  const bool merge = words.size() > 1;
  CodeMap& position = positions_;
  if (merge) {
    position.reset(out.size() + words.size() * kMaxHitsPerWord);
    for (size_t i = 0; i < out.size(); ++i) position.insert(out[i].code, static_cast<int32_t>(i));
  }
  for (const auto& word : words) {
    long entry = index_.findPrefix(word);
    if (entry < 0) continue;
    auto e = static_cast<size_t>(entry);
    readHits(files().hits, index_.hitOffset(e), index_.hitCount(e), hitBuffer_);
    for (const HitRecord& h : hitBuffer_) {
      if ((h.code.CodeType() & categoryMask_) == 0) continue;
      int32_t w = 0;
      if (h.primary > 0)
        w = h.primary * 1000 + base;
      else if (type == WordType::Term && h.secondary > 0)
        w = h.secondary * 1000 + 700000;
      else if (type == WordType::Term && h.tertiary > 0)
        w = h.tertiary * 1000 + 300000;
      if (h.bonus > 0) w += h.bonus + base / 1000;
      if (merge) {
        if (int32_t* at = position.find(h.code)) {
          int32_t& weight = out[static_cast<size_t>(*at)].weight;
          weight = std::max(weight, w);
          continue;
        }
        if (out.size() >= kMaxHits) continue;
        position.insert(h.code, static_cast<int32_t>(out.size()));
      } else if (out.size() >= kMaxHits) {
        break;
      }
      out.push_back({h.code, w});
    }
  }
  return out.size();
}

void DoSearchResults::mergeTermList(const std::string& rawTerm, std::vector<Hit>& out) {
  std::string term = rawTerm.substr(0, kTermMax);
  if (equalsNoCase(term, "x-ray")) term = "XRAY";
  out.clear();
  fetchHitList({term}, WordType::Term, out);
  std::vector<Hit>& synonyms = synonymHits_;
  std::vector<Hit>& family = familyHits_;
  synonyms.clear();
  family.clear();
  fetchHitList(findSynonyms(term), WordType::Synonym, synonyms);
  fetchHitList(findRootFamily(term), WordType::RootFamily, family);
  CodeMap& present = positions_;
  present.reset(out.size() + synonyms.size() + family.size());
  for (const Hit& h : out) present.insert(h.code, 0);
  for (const std::vector<Hit>* extra : {&synonyms, &family}) {
    const size_t before = out.size();
    for (const Hit& h : *extra) {
      if (out.size() >= kMaxHits) break;
      if (!present.find(h.code)) out.push_back(h);
    }
    for (size_t i = before; i < out.size(); ++i) present.insert(out[i].code, 0);
  }
}

void DoSearchResults::searchTerms(const std::vector<std::string>& terms, size_t cap) {
  // Buffers kept from search to search: no allocation per hit once they have grown.
  std::vector<std::vector<Hit>>& lists = termLists_;
  lists.resize(terms.size());
  for (size_t i = 0; i < terms.size(); ++i) mergeTermList(terms[i], lists[i]);

  size_t fewest = 0, best = 9999;
  for (size_t i = 0; i < lists.size(); ++i)
    if (lists[i].size() < best) {
      best = lists[i].size();
      fewest = i;
    }
  if (lists.size() > 1 && fewest != 0) std::swap(lists[0], lists[fewest]);

  results_.clear();
  if (lists.size() == 1)
    results_ = lists[0];
  else
    intersectLists(lists);
  sortByWeight(results_, cap);
}

void DoSearchResults::intersectLists(const std::vector<std::vector<Hit>>& lists) {
  // Only the codes of the first (shortest) list can be in every list: tally those alone,
  // from the first hit of each code in every other list, instead of indexing every list.
  CodeMap& slots = positions_;
  slots.reset(lists[0].size());
  tallies_.clear();
  for (const Hit& h : lists[0])
    if (slots.insert(h.code, static_cast<int32_t>(tallies_.size())).second) tallies_.push_back({});
  for (size_t j = 1; j < lists.size(); ++j) {
    for (const Hit& h : lists[j]) {
      const int32_t* slot = slots.find(h.code);
      if (!slot) continue;
      Tally& tally = tallies_[static_cast<size_t>(*slot)];
      if (tally.lists != j - 1) continue;  // missed by an earlier list, or already counted in this one
      tally.sum += h.weight;
      tally.lists = j;
    }
  }
  const auto n = static_cast<int64_t>(lists.size());
  for (const Hit& h : lists[0]) {
    const Tally& tally = tallies_[static_cast<size_t>(*slots.find(h.code))];
    if (tally.lists == lists.size() - 1) results_.push_back({h.code, static_cast<int32_t>((h.weight + tally.sum) / n)});
  }
}

void DoSearchResults::emitResults(std::vector<std::string>& lines, int cap) {
  if (results_.empty()) {
    lines.emplace_back("ERROR");
    return;
  }
  lines.emplace_back("PROCEED");
  categoryUnion_ = 0;
  // Bounds the memory of a long-lived window: a full cache starts again empty.
  if (descriptions_.size() > kMaxCachedDescriptions) descriptions_.clear();
  TSearchTree tree(catalog_, ranges_, &descriptions_);
  int passed = 0;
  for (const Hit& h : results_) {
    if (passed >= cap) break;
    categoryUnion_ |= h.code.CodeType();
    tree.add(h.code);
    ++passed;
  }
  tree.list(lines);
}

}  // namespace kes::search
