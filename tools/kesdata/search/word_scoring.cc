#include "word_scoring.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "search/text_fold.h"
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

// Codes that differ only in their seventh character say the same in their essential words;
// among them coders pick the initial encounter most often, then the subsequent encounter,
// then the sequela.
int encounterPreference(const CodeDoc& doc) {
  if (doc.codeType != CT_ICD10CM) return 0;
  const std::string text = doc.code.ToText();
  if (text.size() != 8) return 0;
  switch (text.back()) {
    case 'A': return 30;
    case 'D': return 20;
    case 'S': return 10;
    default: return 0;
  }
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

// The part of an ICD-10-CM description that its seventh character does not add: "Other
// fracture of femur, initial encounter for closed fracture" reads "Other fracture of femur".
// Codes that differ only in their seventh character then weigh the same, and the encounter
// preference alone orders them.
std::string_view withoutSeventhCharacter(const CodeDoc& doc) {
  std::string_view text = doc.description;
  if (doc.codeType != CT_ICD10CM || doc.code.ToText().size() != 8) return text;
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* tail : {", initial encounter", ", subsequent encounter", ", sequela"})
    if (const size_t at = lower.find(tail); at != std::string::npos) return text.substr(0, at);
  return text;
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
  size_t descLength = essentialLength(withoutSeventhCharacter(doc));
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
    // The whole phrase names the code: as good a sign as a word found twice over.
    for (const std::string& w : aliases.phrase[i]) {
      Scores& sc = out[w];
      sc.primary = std::max(sc.primary, std::min(best, kMaxAliasScore));
      sc.bonus = std::max(sc.bonus, kCorroboratedBonus);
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
  int extra = (doc.billable ? kBillableBonus : kHeaderBonus) + encounterPreference(doc);
  for (auto& [w, sc] : out) sc.bonus += extra;
}

}  // namespace

std::vector<std::string> searchableWords(std::string_view text) {
  std::vector<std::string> words;
  std::unordered_set<std::string> seen;
  auto add = [&](std::string w) {
    // "Bell's" is also found as "bell" and "bells": coders often leave the apostrophe out.
    if (w.size() > 3 && w.ends_with("'S")) {
      for (std::string form : {w.substr(0, w.size() - 2), w.substr(0, w.size() - 2) + "S"})
        if (kes::search::isSearchableWord(form) && seen.insert(form).second) words.push_back(std::move(form));
    }
    if (kes::search::isSearchableWord(w) && seen.insert(w).second) words.push_back(std::move(w));
  };
  for (std::string& w : kes::search::indexWordsOf(text)) add(std::move(w));
  // Words joined by hyphens are also found written together, as a query token with hyphens
  // reads them: "b-12" as "b12", "Dimitri-Sturge-Weber" as "dimitristurgeweber", and each
  // neighbouring pair ("sturgeweber").
  auto inWord = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return kes::search::isLetter(u) || (u >= '0' && u <= '9') || c == '\'';
  };
  auto linked = [&](size_t i) { return text[i] == '-' && i > 0 && i + 1 < text.size() && inWord(text[i - 1]) && inWord(text[i + 1]); };
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (!linked(i)) continue;
    size_t b = i, e = i + 1;
    while (b > 0 && inWord(text[b - 1])) --b;
    while (e < text.size() && inWord(text[e])) ++e;
    add(kes::search::indexWordOf(std::string(text.substr(b, i - b)) + std::string(text.substr(i + 1, e - i - 1))));
    if (b > 0 && linked(b - 1)) continue;  // the whole chain is joined from its first link
    size_t end = e;
    while (end + 1 < text.size() && linked(end)) {
      ++end;
      while (end < text.size() && inWord(text[end])) ++end;
    }
    if (end != e) add(kes::search::indexWordOf(text.substr(b, end - b)));
  }
  return words;
}

std::vector<IndexedWord> scoreWords(const std::vector<CodeDoc>& docs, const std::vector<PhraseAlias>& aliases) {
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
  for (auto& [w, hits] : byWord) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const WordHit& a, const WordHit& b) { return termWeight(a) > termWeight(b); });
    words.push_back({w, std::move(hits)});
  }
  std::sort(words.begin(), words.end(), [](const IndexedWord& a, const IndexedWord& b) { return a.word < b.word; });
  return words;
}

}  // namespace kesdata::search
