/*
 * Derives three word lists from the word index's words. Root families group the upper-cased
 * alphabetic words by their stemmer root and give each word a list that starts with itself,
 * followed by its family shortest first. Synonym lists normalize both sides with indexWordOf and
 * keep only synonyms the index holds, curated pairs before the index's "see" pairs. Spelling keys
 * gather the words of every document text that the index knows and pair each with the Double
 * Metaphone primary key of its folded form.
 */
#include "word_families.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "search/double_metaphone.h"
#include "search/stemmer.h"
#include "search/text_fold.h"
#include "search/word_normalize.h"
#include "text_util.h"

namespace kesdata::search {

namespace {

// Only 'A'–'Z' and apostrophes count, so accented letters, digits and lower case all fail, as does
// a leading apostrophe.
bool alphabetic(const std::string& w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '\''; }) &&
         w[0] != '\'';
}

}  // namespace

std::map<std::string, std::vector<std::string>> rootFamilies(const std::vector<IndexedWord>& words) {
  kes::search::Stemmer stemmer;
  std::map<std::string, std::vector<std::string>> byRoot;
  std::vector<std::pair<std::string, std::string>> wordRoots;
  for (const IndexedWord& w : words) {
    std::string word = upper(w.word);
    // Words longer than kListWordSize - 1 characters are skipped before stemming, and so are words
    // whose root comes out empty.
    if (!alphabetic(word) || word.size() > kListWordSize - 1) continue;
    std::string root = stemmer.root(word);
    if (root.empty()) continue;
    byRoot[root].push_back(word);
    wordRoots.emplace_back(word, root);
  }
  for (auto& [root, family] : byRoot) {
    // Within each family, shorter words come first and equal lengths go in byte order: "FRACTURE"
    // before "FRACTURES".
    std::stable_sort(family.begin(), family.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
  }
  std::map<std::string, std::vector<std::string>> families;
  for (const auto& [word, root] : wordRoots) {
    const std::vector<std::string>& family = byRoot[root];
    std::vector<std::string> list;
    list.push_back(word);  // the engine skips it; it keeps the list's count meaningful
    for (const std::string& f : family) {
      // The list is capped at kMaxFamily (20) entries, counting the word itself, so at most 19
      // other members follow it.
      if (list.size() == kMaxFamily) break;
      if (f != word) list.push_back(f);
    }
    families[word] = std::move(list);
  }
  return families;
}

std::map<std::string, std::vector<std::string>> synonymLists(
    const std::vector<SynonymGroup>& curated, const std::vector<std::pair<std::string, std::string>>& seeReferences,
    const std::vector<IndexedWord>& words) {
  std::unordered_set<std::string> known;
  for (const IndexedWord& w : words) known.insert(upper(w.word));
  std::map<std::string, std::vector<std::string>> lists;
  auto add = [&](const std::string& word, const std::string& synonym) {
    std::string k = kes::search::indexWordOf(word), s = kes::search::indexWordOf(synonym);
    // A pair is dropped when either side normalizes to empty, when both sides are the same word,
    // or when the synonym is not among the upper-cased index words.
    if (k.empty() || s.empty() || k == s || !known.count(s)) return;
    std::vector<std::string>& list = lists[k];
    // Repeated synonyms are kept once, at their first place. Because the curated groups are added
    // first, they lead each list.
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
  };
  for (const SynonymGroup& g : curated) {
    for (const std::string& s : g.synonyms) add(g.word, s);
  }
  for (const auto& [word, target] : seeReferences) add(word, target);
  return lists;
}

std::vector<std::pair<std::string, std::string>> spellingKeys(const std::vector<CodeDoc>& docs,
                                                              const std::vector<IndexedWord>& words) {
  std::unordered_set<std::string> known;
  for (const IndexedWord& w : words) known.insert(upper(w.word));
  // Words as the texts spell them: not the forms the index adds ("BELLS" beside "BELL'S",
  // "DIABETESDWARFISM" for "diabetes-dwarfism"), which the check accepts or never meets.
  std::set<std::string> spelled;
  auto collect = [&](const std::string& text) {
    for (std::string& w : kes::search::spelledWordsOf(text)) {
      const bool letters = std::all_of(w.begin(), w.end(), [](char c) {
        return kes::search::isLetter(static_cast<unsigned char>(c)) || c == '\'';
      });
      // A word is kept when it is letters or apostrophes only, at least two characters long, and
      // its folded form is an index word. The std::set removes repeats and sorts the result.
      if (letters && w.size() >= 2 && known.count(kes::search::foldText(w))) spelled.insert(std::move(w));
    }
  };
  for (const CodeDoc& doc : docs) {
    collect(doc.description);
    for (const auto* texts : {&doc.entries, &doc.broadEntries, &doc.headings})
      for (const std::string& t : *texts) collect(t);
  }
  std::vector<std::pair<std::string, std::string>> keys;
  // The key comes from the folded form, while the word keeps the spelling found in the text.
  for (const std::string& w : spelled) keys.emplace_back(w, kes::search::metaphonePrimary(kes::search::foldText(w)));
  return keys;
}

}  // namespace kesdata::search
