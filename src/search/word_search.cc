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
constexpr size_t kMaxCachedTerms = 1024;

}  // namespace

// The files a search reads: opened on the first search and mapped for the object's life, so
// a search reads hit lists and word records in place instead of opening five files.
struct DoSearchResults::SearchFiles {
  SearchFiles(const std::string& dir, const DoSearchResults& engine)
      : hits(dir + "searchresults.dat"),
        synonymRecords(dir + "synonyms.idx"),
        synonymWords(dir + "synonyms.dat"),
        rootRecords(dir + "roots_actual.dat"),
        familyWords(dir + "roots_family.dat"),
        exact(dir, engine.index_.size(), searchFileBinding(dir)),
        synonymsSorted(wordRecordsSorted(synonymRecords)),
        rootsSorted(wordRecordsSorted(rootRecords)) {}
  DataReader hits, synonymRecords, synonymWords, rootRecords, familyWords;
  SearchFile exact;
  bool synonymsSorted, rootsSorted;  // blocks may be searched by halves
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

bool isNumber(std::string_view token) {
  return !token.empty() && token.size() <= 4 &&
         std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether the description of a result line (code "^" description, then "~" and its parents)
// has every one of `numbers` as a word of its own ("Type 2 diabetes": 2, not 21 or T2).
bool namesNumbers(std::string_view line, const std::vector<std::string>& numbers) {
  const size_t caret = line.find('^');
  std::string_view text = caret == std::string_view::npos ? line : line.substr(caret + 1);
  text = text.substr(0, text.find('~'));
  for (const std::string& number : numbers) {
    bool named = false;
    for (size_t at = text.find(number); at != std::string_view::npos && !named; at = text.find(number, at + 1)) {
      const size_t end = at + number.size();
      named = (at == 0 || !isAlnum(text[at - 1])) && (end == text.size() || !isAlnum(text[end]));
    }
    if (!named) return false;
  }
  return true;
}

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

using PendingRanges = std::vector<std::pair<long, long>>;

// The quicksort over `pending` ranges with the scans as range searches, so that runs of equal
// weights cost log n, not n.
void sortWithRanges(std::vector<Hit>& hits, PendingRanges& pending, size_t limit) {
  WeightRanges ranges(hits);
  auto swapAt = [&](long a, long b) {
    std::swap(hits[static_cast<size_t>(a)], hits[static_cast<size_t>(b)]);
    ranges.set(static_cast<size_t>(a), hits[static_cast<size_t>(a)].weight);
    ranges.set(static_cast<size_t>(b), hits[static_cast<size_t>(b)].weight);
  };
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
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

}  // namespace

void sortByWeight(std::vector<Hit>& hits, size_t limit) {
  if (hits.size() < 2) return;
  // Ranges are disjoint and each permutes only its own elements, so they may be taken in any
  // order; a range wholly past the limit changes nothing below it.
  PendingRanges pending;
  pending.emplace_back(0, static_cast<long>(hits.size()) - 1);
  // Plain partitions cost their length. Pivots that are the largest of their range stay where
  // they are, so a run of them (lists come best first) is skipped in one pass over the
  // range's suffix maxima. Orders that still make the plain loop quadratic go over to range
  // searches once the work passes a budget.
  const size_t budget = 32 * hits.size() + 4096;
  size_t work = 0;
  std::vector<int32_t> suffixMax(hits.size());
  auto w = [&](long k) { return hits[static_cast<size_t>(k)].weight; };
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
    if (lo >= hi || static_cast<size_t>(lo) >= limit) continue;
    if (work > budget) {
      pending.emplace_back(lo, hi);
      sortWithRanges(hits, pending, limit);
      return;
    }
    work += static_cast<size_t>(hi - lo);
    suffixMax[static_cast<size_t>(hi)] = w(hi);
    for (long k = hi - 1; k > lo; --k) suffixMax[static_cast<size_t>(k)] = std::max(w(k), suffixMax[static_cast<size_t>(k + 1)]);
    while (lo < hi && static_cast<size_t>(lo) < limit && w(lo) >= suffixMax[static_cast<size_t>(lo + 1)]) ++lo;
    if (lo >= hi || static_cast<size_t>(lo) >= limit) continue;

    const int32_t p = w(lo);
    long i = lo, j = hi;
    while (i != j) {
      while (j > i && w(j) <= p) --j;
      if (j != i) std::swap(hits[static_cast<size_t>(i)], hits[static_cast<size_t>(j)]);
      while (i < j && w(i) >= p) ++i;
      if (i != j) std::swap(hits[static_cast<size_t>(i)], hits[static_cast<size_t>(j)]);
    }
    work += static_cast<size_t>(hi - lo);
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
  index_.map(dataDir_ + "searchresults.idx", false);
  if (index_.size() == 0)
    kes::showMessage("DoSearchResults::DoSearchResults() - Error trying to load SEARCHRESULTS_IDX", "",
                     kes::Icon::Error);
  synonymBlockBytes_ = readDataFile(dataDir_ + "synonyms.sdx");
  rootBlockBytes_ = readDataFile(dataDir_ + "roots_actual.idx");
  synonymBlocks_.load(synonymBlockBytes_, false);
  rootBlocks_.load(rootBlockBytes_, true);
  ranges_.load(dataDir_ + "ch_ranges.idx", dataDir_ + "ch_ranges.dat");
}

DoSearchResults::SearchFiles& DoSearchResults::files() const {
  if (!files_) files_ = std::make_unique<SearchFiles>(dataDir_, *this);
  return *files_;
}

int DoSearchResults::search(uint32_t categoryMask, std::string& text, std::vector<std::string>& lines, int cap) {
  const int result = searchLines(categoryMask, text, views_, cap);
  lines.insert(lines.end(), views_.begin(), views_.end());
  views_.clear();
  return result;
}

int DoSearchResults::searchLines(uint32_t categoryMask, std::string& text, std::vector<std::string_view>& lines,
                                 int cap) {
  searching_ = true;
  groupedOverNumbers_ = false;
  categoryUnion_ = 15;
  const size_t passed = cap < 0 ? 0 : static_cast<size_t>(cap);
  const RankOutcome outcome = rank(categoryMask, text, passed);
  if (outcome == RankOutcome::Ranked) emitResults(lines, passed);
  if (outcome == RankOutcome::NoTerms) categoryUnion_ = 0;
  searching_ = false;
  return outcome == RankOutcome::TooManyResults ? kTooManyResults : static_cast<int>(categoryUnion_);
}

DoSearchResults::RankOutcome DoSearchResults::rank(uint32_t categoryMask, std::string& text, size_t cap) {
  categoryMask_ = categoryMask;
  results_.clear();
  resultsPending_ = false;
  top_.clear();
  found_ = 0;
  rankedExactly_ = false;
  const std::string query = text.substr(0, kQueryMax);

  std::vector<std::string> terms;
  numbers_.clear();
  size_t pos = 0;
  while (pos < query.size()) {
    size_t end = query.find(' ', pos);
    if (end == std::string::npos) end = query.size();
    std::string_view token(query.data() + pos, end - pos);
    pos = end + 1;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) token.remove_prefix(1);
    if (isNumber(token)) numbers_.emplace_back(token);
    addTerms(token, terms);
  }

  if (terms.size() == 1 && equalsNoCase(terms[0], "REPAIR")) return RankOutcome::TooManyResults;
  std::string rebuilt;
  for (const auto& t : terms) rebuilt += (rebuilt.empty() ? "" : " ") + t;
  if (!terms.empty()) searchTerms(terms, cap);
  text = toLower(rebuilt);
  return terms.empty() ? RankOutcome::NoTerms : RankOutcome::Ranked;
}

bool DoSearchResults::knowsWord(std::string_view word) const {
  const long entry = index_.findPrefix(word);
  if (entry < 0) return false;
  const SearchFile& file = files().exact;
  if (!file.usable()) return true;  // the word index does not tell the books apart cheaply
  size_t n = 0;
  const unsigned char* hits = file.hits(static_cast<size_t>(entry), n);
  for (size_t i = 0; i < n; ++i)
    if (hitType(hits, i) & categoryMask_) return true;
  return false;
}

void DoSearchResults::addTerms(std::string_view token, std::vector<std::string>& terms) const {
  // Terms are looked up as index words: case and punctuation do not matter.
  std::string term = indexWordOf(token);
  if (term.empty() || isStopWord(term) || leadingInteger(term) != 0) return;
  // Words joined by hyphens that the books searched do not know written together
  // ("Volhard-Fahr", which one book prints as "Fahr Volhard") are searched as the words they
  // join.
  const size_t hyphen = token.find('-');
  if (hyphen != std::string_view::npos && term != "XRAY" && term != "XRAYS" &&
      !knowsWord(std::string_view(term).substr(0, kTermMax))) {
    for (size_t start = 0; start <= token.size();) {
      size_t end = token.find('-', start);
      if (end == std::string_view::npos) end = token.size();
      std::string part = indexWordOf(token.substr(start, end - start));
      if (!part.empty() && !isStopWord(part) && leadingInteger(part) == 0) terms.push_back(std::move(part));
      start = end + 1;
    }
    return;
  }
  terms.push_back(std::move(term));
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
  std::string_view records =
      wordRecordBytes(f.synonymRecords, synonymBlocks_.entries()[static_cast<size_t>(block)].record, kRecordsPerBlock);
  const size_t at = firstRecordNotBefore(records, term, std::string_view::npos, f.synonymsSorted);
  if (at == wordRecordCount(records)) return synonyms;
  const WordRecord found = wordRecordAt(records, at);
  if (!equalsNoCase(found.word, term)) return synonyms;
  for (auto& word : readListWords(f.synonymWords, found.listOffset, std::min<int>(found.listCount, kMaxExpansion)))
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
  std::string_view records = wordRecordBytes(
      f.rootRecords, rootBlocks_.entries()[static_cast<size_t>(block)].record, kRecordsPerBlock + 1);
  const size_t at = firstRecordNotBefore(records, term, term.size(), f.rootsSorted);
  if (at == wordRecordCount(records)) return family;
  const WordRecord found = wordRecordAt(records, at);
  if (compareNoCase(found.word, term, term.size()) != 0 || found.listCount < 2) return family;
  for (auto& word : readListWords(f.familyWords, found.listOffset, std::min<int>(found.listCount, kMaxFamily))) {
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
      const int32_t w = hitWeight(h.primary, h.secondary, h.tertiary, h.bonus, type, base);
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

std::array<std::vector<std::string>, 3> DoSearchResults::termWords(const std::string& rawTerm) const {
  std::string term = rawTerm.substr(0, kTermMax);
  if (equalsNoCase(term, "x-ray")) term = "XRAY";
  std::array<std::vector<std::string>, 3> words;
  words[1] = findSynonyms(term);
  words[2] = findRootFamily(term);  // upper-cases the term, as its hit list is then read
  words[0] = {term};
  return words;
}

void DoSearchResults::mergeTermList(const std::array<std::vector<std::string>, 3>& words, std::vector<Hit>& out) {
  out.clear();
  fetchHitList(words[0], WordType::Term, out);
  std::vector<Hit>& synonyms = synonymHits_;
  std::vector<Hit>& family = familyHits_;
  synonyms.clear();
  family.clear();
  fetchHitList(words[1], WordType::Synonym, synonyms);
  fetchHitList(words[2], WordType::RootFamily, family);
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
  rankedExactly_ = rankExactly(terms, cap);
  if (rankedExactly_) {
    if (!numbers_.empty()) preferCodesNamingNumbers();
    return;
  }
  std::vector<std::array<std::vector<std::string>, 3>> words;
  for (const std::string& term : terms) words.push_back(termWords(term));
  // Buffers kept from search to search: no allocation per hit once they have grown.
  std::vector<std::vector<Hit>>& lists = termLists_;
  lists.resize(terms.size());
  for (size_t i = 0; i < terms.size(); ++i) mergeTermList(words[i], lists[i]);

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
  found_ = results_.size();
  sortByWeight(results_, cap);
  if (results_.size() > cap) results_.resize(cap);
}

TermEntries DoSearchResults::termEntriesOf(const std::string& term) const {
  std::array<std::vector<std::string>, 3> words = termWords(term);
  TermEntries entries;
  for (size_t g = 0; g < 3; ++g)
    for (const std::string& word : words[g])
      if (const long entry = index_.findPrefix(word); entry >= 0) entries.groups[g].push_back(static_cast<uint32_t>(entry));
  // The term (as termWords left it: cut and in upper case) is an index word: its term list
  // holds what these words reach.
  if (!entries.groups[0].empty() && index_.word(entries.groups[0][0]) == words[0][0])
    entries.list = entries.groups[0][0];
  return entries;
}

const TermEntries& DoSearchResults::termEntries(const std::string& term) {
  // A window searches the same words again and again (narrowing, retyping): what they expand
  // to is looked up once.
  if (auto it = termCache_.find(term); it != termCache_.end()) return it->second;
  if (termCache_.size() >= kMaxCachedTerms) termCache_.clear();
  return termCache_.emplace(term, termEntriesOf(term)).first->second;
}

bool DoSearchResults::rankExactly(const std::vector<std::string>& terms, size_t cap) {
  const SearchFile& file = files().exact;
  if (!file.usable()) return false;
  termEntries_.clear();
  for (const std::string& term : terms) termEntries_.push_back(&termEntries(term));
  found_ = exactRanking_.rank(termEntries_, categoryMask_, file, cap, top_);
  resultsPending_ = true;
  return true;
}

void DoSearchResults::preferCodesNamingNumbers() {
  const SearchFile& file = files().exact;
  std::stable_partition(top_.begin(), top_.end(), [&](const RankedCode& r) {
    const unsigned char* at = file.node(r.number);
    return at && namesNumbers(file.line(NodeRecord(at)), numbers_);
  });
}

const std::vector<Hit>& DoSearchResults::results() const {
  if (resultsPending_) {
    const SearchFile& file = files().exact;
    results_.reserve(top_.size());
    for (const RankedCode& r : top_) results_.push_back({file.code(r.number), r.weight});
    resultsPending_ = false;
  }
  return results_;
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

void DoSearchResults::emitResults(std::vector<std::string_view>& lines, size_t cap) {
  const size_t ranked = rankedExactly_ ? top_.size() : results_.size();
  if (ranked == 0) {
    lines.emplace_back("ERROR");
    return;
  }
  lines.emplace_back("PROCEED");
  const size_t passed = std::min(cap, ranked);
  if (rankedExactly_) {
    const SearchFile& file = files().exact;
    categoryUnion_ = 0;
    // Grouping waits on memory: the places of all codes (one cache line each) are read
    // first, then the marks of their levels are asked for, so that the misses overlap; the
    // groups are then built from the cache.
    places_.clear();
    bool placed = true;
    for (size_t i = 0; i < passed && placed; ++i) {
      const CodePlace place = file.place(top_[i].number);
      placed = place.kind != NodeKind::Unplaced;
      categoryUnion_ |= place.type;
      places_.push_back(place);
    }
    if (!lineTree_) lineTree_ = std::make_unique<LineTree>(file);
    lineTree_->clear(passed);
    if (placed) lineTree_->prefetch(places_);
    for (size_t i = 0; i < passed && placed; ++i) placed = lineTree_->add(top_[i].number, places_[i]);
    groupedOverNumbers_ = placed;
    if (placed) {
      arena_.clear();
      lineTree_->list(lines, arena_);
      return;
    }
  }
  const std::vector<Hit>& codes = results();
  categoryUnion_ = 0;
  for (size_t i = 0; i < passed; ++i) categoryUnion_ |= codes[i].code.CodeType();
  // Bounds the memory of a long-lived window: a full cache starts again empty.
  if (descriptions_.size() > kMaxCachedDescriptions) descriptions_.clear();
  TSearchTree tree(catalog_, ranges_, &descriptions_);
  for (size_t i = 0; i < passed; ++i) tree.add(codes[i].code);
  builtLines_.clear();
  tree.list(builtLines_);
  lines.insert(lines.end(), builtLines_.begin(), builtLines_.end());
}

}  // namespace kes::search
