#include "search/word_search.h"

#include <algorithm>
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

// The files a search reads, open for one search only.
struct DoSearchResults::SearchFiles {
  explicit SearchFiles(const std::string& dir)
      : hits(dir + "searchresults.dat"),
        synonymRecords(dir + "synonyms.idx"),
        synonymWords(dir + "synonyms.dat"),
        rootRecords(dir + "roots_actual.dat"),
        familyWords(dir + "roots_family.dat") {}
  DataReader hits, synonymRecords, synonymWords, rootRecords, familyWords;
};

std::string numberWord(long value) {
  static constexpr const char* kWords[] = {"zero",    "one",     "two",       "three",    "four",
                                           "five",    "six",     "seven",     "eight",    "nine",
                                           "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                           "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
                                           "twenty"};
  return value >= 0 && value <= 20 ? kWords[value] : "";
}

void sortByWeight(std::vector<Hit>& hits) {
  // Explicit stack of ranges: runs of equal weights would nest the recursion deeply.
  std::vector<std::pair<long, long>> ranges;
  if (hits.size() > 1) ranges.emplace_back(0, static_cast<long>(hits.size()) - 1);
  while (!ranges.empty()) {
    auto [lo, hi] = ranges.back();
    ranges.pop_back();
    if (lo >= hi) continue;
    auto w = [&](long k) { return hits[static_cast<size_t>(k)].weight; };
    // The partition leaves a non-increasing range as it is (each pivot stays in place), so
    // such a range is done; this keeps long runs of equal weights from costing n squared.
    long k = lo;
    while (k < hi && w(k) >= w(k + 1)) ++k;
    if (k == hi) continue;
    const int32_t p = hits[static_cast<size_t>(lo)].weight;
    long i = lo, j = hi;
    while (i != j) {
      while (j > i && w(j) <= p) --j;
      if (j != i) std::swap(hits[static_cast<size_t>(i)], hits[static_cast<size_t>(j)]);
      while (i < j && w(i) >= p) ++i;
      if (i != j) std::swap(hits[static_cast<size_t>(i)], hits[static_cast<size_t>(j)]);
    }
    ranges.emplace_back(i + 1, hi);
    ranges.emplace_back(lo, i - 1);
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
    searchTerms(terms);
    files_.reset();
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
  std::vector<Hit> synonyms, family;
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

void DoSearchResults::searchTerms(const std::vector<std::string>& terms) {
  std::vector<std::vector<Hit>> lists(terms.size());
  for (size_t i = 0; i < terms.size(); ++i) mergeTermList(terms[i], lists[i]);

  size_t fewest = 0, best = 9999;
  for (size_t i = 0; i < lists.size(); ++i)
    if (lists[i].size() < best) {
      best = lists[i].size();
      fewest = i;
    }
  if (lists.size() > 1 && fewest != 0) std::swap(lists[0], lists[fewest]);

  results_.clear();
  if (lists.size() == 1) {
    results_ = std::move(lists[0]);
  } else {
    // The first occurrence of each code in every other list, as a linear search finds it.
    std::vector<CodeMap> weights(lists.size());
    for (size_t j = 1; j < lists.size(); ++j) {
      weights[j].reset(lists[j].size());
      for (const Hit& h : lists[j]) weights[j].insert(h.code, h.weight);
    }
    for (const Hit& h : lists[0]) {
      int64_t sum = h.weight;
      bool everywhere = true;
      for (size_t j = 1; j < lists.size() && everywhere; ++j) {
        const int32_t* weight = weights[j].find(h.code);
        if (!weight)
          everywhere = false;
        else
          sum += *weight;
      }
      if (everywhere) results_.push_back({h.code, static_cast<int32_t>(sum / static_cast<int64_t>(lists.size()))});
    }
  }
  sortByWeight(results_);
}

void DoSearchResults::emitResults(std::vector<std::string>& lines, int cap) {
  if (results_.empty()) {
    lines.emplace_back("ERROR");
    return;
  }
  lines.emplace_back("PROCEED");
  categoryUnion_ = 0;
  TSearchTree tree(catalog_, ranges_);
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
