#include "word_scoring.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "search/word_normalize.h"
#include "text_util.h"

namespace kesdata::search {

namespace {

constexpr int kMaxScore = 99;
constexpr int kBillableBonus = 300;
constexpr int kHeaderBonus = 100;
constexpr int kCorroboratedBonus = 150;
constexpr int kMaxAliasScore = 80;
// An index entry of at most this many essential words names the code as well as its own
// description does ("Stroke I63.9", "Pneumonia J18.9").
constexpr size_t kNamingEntryWords = 2;

// 30 (or `base`) plus a share that grows as the text gets shorter: the word says more about
// a code whose text has few words.
int textScore(int base, int spread, size_t words) {
  double s = base + spread / std::sqrt(static_cast<double>(std::max<size_t>(words, 1)));
  return std::min(kMaxScore, static_cast<int>(s));
}

struct Scores {
  int primary = 0, secondary = 0, tertiary = 0, bonus = 0;
};

using WordSet = std::unordered_set<std::string>;

// Words that qualify a description without narrowing it: they do not count towards its length.
bool isFiller(const std::string& w) {
  static const WordSet kFiller = {"UNSPECIFIED", "SPECIFIED", "NOS", "NEC", "CLASSIFIED", "ELSEWHERE",
                                  "ENCOUNTER", "INITIAL", "SUBSEQUENT", "SEQUELA", "ORGANISM", "SITE",
                                  "UNQUALIFIED", "SAMPLE", "INVENTED"};
  return kFiller.count(w) > 0;
}

// The words that count for a text's length: essential words other than filler words.
size_t essentialLength(std::string_view text) {
  size_t n = 0;
  for (const std::string& w : searchableWords(essentialText(text))) n += isFiller(w) ? 0 : 1;
  return n;
}

WordSet setOf(const std::vector<std::string>& words) { return WordSet(words.begin(), words.end()); }

bool containsAll(const WordSet& set, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return set.count(w) > 0; });
}

struct AliasWords {
  std::vector<std::vector<std::string>> clinical, phrase;
  // Aliases by the first of their clinical words: only a code holding that word is checked.
  std::unordered_map<std::string, std::vector<size_t>> byFirstWord;
};

struct ScoredText {
  WordSet words;
  size_t length;
};

void scoreDoc(const CodeDoc& doc, const AliasWords& aliases, std::map<std::string, Scores>& out) {
  std::vector<std::string> descWords = searchableWords(doc.description);
  WordSet desc = setOf(descWords);
  size_t descLength = essentialLength(doc.description);
  for (size_t i = 0; i < descWords.size(); ++i) {
    int s = textScore(30, 60, descLength) + (i == 0 ? 5 : 0);
    Scores& sc = out[descWords[i]];
    sc.primary = std::max(sc.primary, std::min(kMaxScore, s));
  }
  std::vector<ScoredText> texts{{desc, descLength}};
  auto scoreEntry = [&](const std::string& entry, bool mayName) {
    std::vector<std::string> words = searchableWords(entry);
    size_t length = essentialLength(entry);
    int s = textScore(30, 60, length);
    WordSet essential = mayName && length <= kNamingEntryWords ? setOf(searchableWords(essentialText(entry))) : WordSet();
    for (const std::string& w : words) {
      Scores& sc = out[w];
      if (desc.count(w)) sc.bonus = kCorroboratedBonus;
      if (essential.count(w)) sc.primary = std::max(sc.primary, s);
      else if (!desc.count(w)) sc.secondary = std::max(sc.secondary, s);
    }
    texts.push_back({setOf(words), length});
  };
  for (const std::string& entry : doc.entries) scoreEntry(entry, true);
  for (const std::string& entry : doc.broadEntries) scoreEntry(entry, false);
  std::vector<size_t> candidates;
  for (const auto& [w, sc] : out) {
    auto it = aliases.byFirstWord.find(w);
    if (it != aliases.byFirstWord.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
  }
  for (size_t i : candidates) {
    const std::vector<std::string>& clinical = aliases.clinical[i];
    // The alias counts as much as the shortest text that holds the whole clinical phrase.
    int best = 0;
    for (const ScoredText& t : texts) {
      if (containsAll(t.words, clinical)) best = std::max(best, textScore(30, 60, std::max(t.length, clinical.size())));
    }
    if (best == 0) continue;
    for (const std::string& w : aliases.phrase[i]) {
      Scores& sc = out[w];
      sc.primary = std::max(sc.primary, std::min(best, kMaxAliasScore));
    }
  }
  for (size_t d = 0; d < doc.headings.size(); ++d) {
    std::vector<std::string> words = searchableWords(doc.headings[d]);
    int s = std::max(1, textScore(20, 50, essentialLength(doc.headings[d])) - 4 * static_cast<int>(d));
    for (const std::string& w : words) {
      Scores& sc = out[w];
      sc.tertiary = std::max(sc.tertiary, s);
    }
  }
  int extra = doc.billable ? kBillableBonus : kHeaderBonus;
  for (auto& [w, sc] : out) sc.bonus += extra;
}

// How strongly a hit ties the word to its code, whatever kind of text it came from: what
// decides which hits a common word keeps.
int evidence(const WordHit& h) { return std::max<int>(h.primary, h.secondary) * 2 + h.tertiary; }

std::vector<WordHit> fairShare(std::vector<WordHit> hits, size_t limit) {
  if (hits.size() <= limit) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const WordHit& a, const WordHit& b) { return termWeight(a) > termWeight(b); });
    return hits;
  }
  std::stable_sort(hits.begin(), hits.end(), [](const WordHit& a, const WordHit& b) {
    int ea = evidence(a), eb = evidence(b);
    return ea != eb ? ea > eb : termWeight(a) > termWeight(b);
  });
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
  auto add = [&](std::string w) {
    if (kes::search::isSearchableWord(w) && seen.insert(w).second) words.push_back(std::move(w));
  };
  for (std::string& w : kes::search::indexWordsOf(text)) {
    // "Bell's" is also found as "bell".
    if (w.size() > 3 && w.ends_with("'S")) add(w.substr(0, w.size() - 2));
    add(std::move(w));
  }
  // "b-12" and "vitamin-k" are also found written together ("b12").
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '-' || !std::isalnum(static_cast<unsigned char>(text[i - 1])) ||
        !std::isalnum(static_cast<unsigned char>(text[i + 1]))) {
      continue;
    }
    size_t b = i, e = i + 1;
    while (b > 0 && std::isalnum(static_cast<unsigned char>(text[b - 1]))) --b;
    while (e < text.size() && std::isalnum(static_cast<unsigned char>(text[e]))) ++e;
    std::string joined(text.substr(b, i - b));
    joined += text.substr(i + 1, e - i - 1);
    add(kes::search::indexWordOf(joined));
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
