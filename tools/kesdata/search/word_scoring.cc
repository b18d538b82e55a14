#include "word_scoring.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "search/word_normalize.h"

namespace kesdata::search {

namespace {

constexpr int kMaxScore = 99;
constexpr int kBillableBonus = 300;
constexpr int kHeaderBonus = 100;
constexpr int kCorroboratedBonus = 150;
constexpr int kAliasScore = 75;

// 30 plus a share that grows as the text gets shorter: the word says more about a code
// whose text has few words.
int textScore(int base, int spread, size_t words) {
  double s = base + spread / std::sqrt(static_cast<double>(std::max<size_t>(words, 1)));
  return std::min(kMaxScore, static_cast<int>(s));
}

struct Scores {
  int primary = 0, secondary = 0, tertiary = 0, bonus = 0;
};

using WordSet = std::unordered_set<std::string>;

WordSet setOf(const std::vector<std::string>& words) { return WordSet(words.begin(), words.end()); }

bool containsAll(const WordSet& set, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return set.count(w) > 0; });
}

struct AliasWords {
  std::vector<std::vector<std::string>> clinical, phrase;
  // Aliases by the first of their clinical words: only a code holding that word is checked.
  std::unordered_map<std::string, std::vector<size_t>> byFirstWord;
};

void scoreDoc(const CodeDoc& doc, const AliasWords& aliases, std::map<std::string, Scores>& out) {
  std::vector<std::string> descWords = searchableWords(doc.description);
  WordSet desc = setOf(descWords);
  for (size_t i = 0; i < descWords.size(); ++i) {
    int s = textScore(30, 60, desc.size()) + (i == 0 ? 5 : 0);
    Scores& sc = out[descWords[i]];
    sc.primary = std::max(sc.primary, std::min(kMaxScore, s));
  }
  std::vector<WordSet> entrySets;
  for (const std::string& entry : doc.entries) {
    std::vector<std::string> words = searchableWords(entry);
    WordSet set = setOf(words);
    for (const std::string& w : words) {
      Scores& sc = out[w];
      if (desc.count(w)) sc.bonus = kCorroboratedBonus;
      else sc.secondary = std::max(sc.secondary, textScore(30, 60, set.size()));
    }
    entrySets.push_back(std::move(set));
  }
  std::vector<size_t> candidates;
  for (const auto& [w, sc] : out) {
    auto it = aliases.byFirstWord.find(w);
    if (it != aliases.byFirstWord.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
  }
  for (size_t i : candidates) {
    const std::vector<std::string>& clinical = aliases.clinical[i];
    bool holds = containsAll(desc, clinical) ||
                 std::any_of(entrySets.begin(), entrySets.end(), [&](const WordSet& s) { return containsAll(s, clinical); });
    if (!holds) continue;
    for (const std::string& w : aliases.phrase[i]) {
      Scores& sc = out[w];
      if (!desc.count(w)) sc.secondary = std::max(sc.secondary, kAliasScore);
    }
  }
  for (size_t d = 0; d < doc.headings.size(); ++d) {
    std::vector<std::string> words = searchableWords(doc.headings[d]);
    size_t n = setOf(words).size();
    int s = std::max(1, textScore(20, 50, n) - 4 * static_cast<int>(d));
    for (const std::string& w : words) {
      Scores& sc = out[w];
      sc.tertiary = std::max(sc.tertiary, s);
    }
  }
  int extra = doc.billable ? kBillableBonus : kHeaderBonus;
  for (auto& [w, sc] : out) sc.bonus += extra;
}

std::vector<WordHit> fairShare(std::vector<WordHit> hits, size_t limit) {
  std::stable_sort(hits.begin(), hits.end(),
                   [](const WordHit& a, const WordHit& b) { return termWeight(a) > termWeight(b); });
  if (hits.size() <= limit) return hits;
  std::map<uint32_t, std::vector<WordHit>> byType;
  for (const WordHit& h : hits) byType[h.code.CodeType()].push_back(h);
  std::vector<WordHit> kept;
  std::vector<size_t> next(byType.size(), 0);
  while (kept.size() < limit) {
    size_t t = 0;
    bool any = false;
    for (auto& [type, list] : byType) {
      if (next[t] < list.size() && kept.size() < limit) {
        kept.push_back(list[next[t]++]);
        any = true;
      }
      ++t;
    }
    if (!any) break;
  }
  return kept;
}

}  // namespace

std::vector<std::string> searchableWords(std::string_view text) {
  std::vector<std::string> words;
  std::unordered_set<std::string> seen;
  for (std::string& w : kes::search::indexWordsOf(text)) {
    if (!kes::search::isSearchableWord(w) || !seen.insert(w).second) continue;
    words.push_back(std::move(w));
  }
  return words;
}

std::vector<IndexedWord> scoreWords(const std::vector<CodeDoc>& docs, const std::vector<PhraseAlias>& aliases,
                                    const ScoreLimits& limits) {
  AliasWords aliasWords;
  for (const PhraseAlias& a : aliases) {
    std::vector<std::string> clinical = searchableWords(a.clinical);
    if (clinical.empty()) continue;
    aliasWords.byFirstWord[clinical.front()].push_back(aliasWords.clinical.size());
    aliasWords.clinical.push_back(std::move(clinical));
    aliasWords.phrase.push_back(searchableWords(a.phrase));
  }
  std::unordered_map<std::string, std::vector<WordHit>> byWord;
  for (const CodeDoc& doc : docs) {
    if (!doc.code.IsValid()) continue;
    std::map<std::string, Scores> scores;
    scoreDoc(doc, aliasWords, scores);
    for (const auto& [w, sc] : scores) {
      WordHit hit{doc.code, static_cast<int16_t>(sc.primary), static_cast<int16_t>(sc.secondary),
                  static_cast<int16_t>(sc.tertiary), static_cast<int16_t>(std::min(sc.bonus, 999))};
      byWord[w].push_back(hit);
    }
  }
  std::vector<IndexedWord> words;
  words.reserve(byWord.size());
  for (auto& [w, hits] : byWord) words.push_back({w, fairShare(std::move(hits), limits.maxHitsPerWord)});
  std::sort(words.begin(), words.end(), [](const IndexedWord& a, const IndexedWord& b) { return a.word < b.word; });
  return words;
}

}  // namespace kesdata::search
