/*
 * Loads a dictionary whose lines are "^"-separated fields: the first field is a word kept for
 * exact and folded lookups, and the word is filed under key strings, with words sharing a key
 * joined by "^". checkQuery splits an upper-cased query at blanks and skips stop words and
 * accepted words. For each remaining word it shortens a sound-alike key until some dictionary keys
 * begin with it, orders the collected words by wordDistance, and reports the word unless it is
 * among the first 25. SpellCheckSession then takes each reported word in turn and replaces or
 * removes its first whole-word occurrence in the query.
 */
#include "search/spelling.h"

#include <exception>

#include "search/data_reader.h"
#include "search/double_metaphone.h"
#include "search/text_fold.h"
#include "search/word_normalize.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"

namespace kes::search {
namespace {

// A longer line is cut after 199 characters, and the rest is read as the next line.
constexpr size_t kLineMax = 199;  // a line buffer of 200 characters
constexpr size_t kCompared = 25;  // suggestions compared with the word

// Keys are the same entry when their numbers (the decimal character codes written one after
// another) are equal. The digits are kept as text, so long keys never overflow.
std::string keyNumber(std::string_view key) {
  // Each byte becomes its decimal code, so "AB" gives "6566".
  std::string digits;
  for (char c : key) digits += std::to_string(static_cast<unsigned char>(c));
  return digits;
}

bool matches(char a, char b) {
  // 'A' (65) and 'a' (97) differ by exactly 32, so ASCII letters match in either case.
  int d = static_cast<unsigned char>(a) - static_cast<unsigned char>(b);
  return d == 0 || d == 32 || d == -32;
}

}  // namespace

void SpellingFile::file(std::string_view word, std::string_view key) {
  // The new index is the size before push_back, so it names the Key pushed on the next line; a key
  // already seen keeps its first index.
  auto [it, added] = keyByNumber_.emplace(keyNumber(key), keys_.size());
  if (added) {
    keys_.push_back({std::string(key), std::string(word)});
  } else {
    // A repeated key gets the word appended even when the word is already listed, so a word can
    // appear twice in one list.
    std::string& list = keys_[it->second].words;
    list += '^';
    list += word;
  }
}

void SpellingFile::loadBytes(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    // One line as a 200-character line buffer reads it: its line end belongs to it.
    size_t end = bytes.find('\n', pos);
    // The length includes the '\n', so the line end stays part of the last field.
    size_t length = (end == std::string_view::npos ? bytes.size() : end + 1) - pos;
    if (length > kLineMax) length = kLineMax;
    std::string line(bytes.substr(pos, length));
    pos += length;
    // Only the '\r' of "\r\n" is dropped, which is why a final key such as "FMR\n" keeps its '\n'.
    if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n') line.erase(line.size() - 2, 1);

    size_t first = line.find('^');
    if (first == std::string::npos) {
      // A line without "^" adds the empty word, so contains("") becomes true.
      words_.insert(std::string());
      continue;
    }
    std::string word = line.substr(0, first);
    // The folded form is stored so that a word typed without its accents still matches.
    if (hasHighBytes(word)) foldedAccents_.insert(foldText(word));
    words_.insert(word);
    size_t second = line.find('^', first + 1);
    if (second == std::string::npos) {
      // With only one "^", the word is filed under both the empty key and the remainder of the
      // line.
      file(word, "");
      file(word, std::string_view(line).substr(first + 1));
      continue;
    }
    // The third field is skipped; only text after a third "^" is filed as a second key, as in
    // "SPLIT^FMR^ignored", which files only under FMR.
    file(word, std::string_view(line).substr(first + 1, second - first - 1));
    size_t third = line.find('^', second + 1);
    if (third != std::string::npos) file(word, std::string_view(line).substr(third + 1));
  }
}

bool SpellingFile::loadData(const std::string& path) {
  try {
    bool ok = false;
    std::string bytes = readDataFile(path, &ok);
    // A file that cannot be read returns false here without a message; only an exception shows
    // one.
    if (!ok) return false;
    loadBytes(bytes);
    return true;
  } catch (const std::exception&) {
    kes::showMessage("Error Found in SpellingFile::loadData()", "", kes::Icon::Error);
    return false;
  }
}

bool SpellingFile::contains(std::string_view word) const { return words_.count(std::string(word)) > 0; }

bool SpellingFile::containsFolded(std::string_view word) const {
  if (contains(word)) return true;
  // The folded word can match either a stored plain word or the folded form of an accented word.
  const std::string folded = foldText(word);
  return contains(folded) || foldedAccents_.count(folded) > 0;
}

bool SpellingFile::accepts(std::string_view word) const {
  if (containsFolded(word)) return true;
  // Words joined by hyphens ("Brown-S\xE9quard", "hand-foot"): the search reads the chain
  // as its words, so each word must be known.
  if (const size_t hyphen = word.find('-'); hyphen != std::string_view::npos) {
    // Using from <= size also visits the empty part after a trailing hyphen.
    for (size_t from = 0; from <= word.size();) {
      size_t to = word.find('-', from);
      if (to == std::string_view::npos) to = word.size();
      const std::string_view part = word.substr(from, to - from);
      // Empty parts from doubled or trailing hyphens are skipped, and each other part goes through
      // the whole check recursively.
      if (!part.empty() && !accepts(part)) return false;
      from = to + 1;
    }
    // A word made only of hyphens is rejected.
    return word.find_first_not_of('-') != std::string_view::npos;
  }
  // The possessive typed without its apostrophe, or without its "S".
  const std::string w(word);
  // "CROHNS" is tried as "CROHN'S"; the apostrophe test keeps a word ending in "'S" from being
  // tried as "...''S".
  if (w.size() > 2 && foldChar(static_cast<unsigned char>(w.back())) == 'S' && w[w.size() - 2] != '\'' &&
      containsFolded(w.substr(0, w.size() - 1) + "'S"))
    return true;
  // "CROHN" is tried as "CROHN'S".
  return !w.empty() && containsFolded(w + "'S");
}

void SpellingFile::suggest(std::string_view key, std::vector<std::string>& lists) const {
  // This scans every key in file order, so each call costs the whole dictionary.
  for (const Key& k : keys_)
    if (k.text.compare(0, key.size(), key) == 0 && k.text.size() >= key.size()) lists.push_back(k.words);
}

const SpellingFile& programSpellingFile() {
  // The lambda runs once, and the dictionary is never freed; a failed load leaves it empty.
  static const SpellingFile* dictionary = [] {
    auto* f = new SpellingFile;
    f->loadData(kes::programPath("data/spelling.dat"));
    return f;
  }();
  return *dictionary;
}

int wordDistance(std::string_view a, std::string_view b) {
  // The loop stops when either string ends, and leftover characters are not counted, so a prefix
  // has distance 0.
  const long n = static_cast<long>(a.size()), m = static_cast<long>(b.size());
  auto A = [&](long k) { return a[static_cast<size_t>(k)]; };
  auto B = [&](long k) { return b[static_cast<size_t>(k)]; };
  long i = 0, j = 0;
  int d = 0;
  while (i < n && j < m) {
    if (matches(A(i), B(j))) {
      ++i, ++j;
    } else if (i == n - 1) {
      ++d, ++j;
    } else if (j == m - 1) {
      ++d, ++i;
    } else if (matches(A(i + 1), B(j))) {
      ++d, ++i;
    } else if (matches(A(i), B(j + 1))) {
      ++d, ++j;
    } else if (matches(A(i + 1), B(j + 1))) {
      ++i, ++j;
    } else {
      // The 100s keep costs that are never computed from being chosen; each later cost is tried
      // only when all earlier ones are at least 2.
      long c1 = 0, c2 = 100, c3 = 100, c4 = 100, c5 = 100;
      long end4i = i, end4j = j, end5i = i, end5j = j;
      // c1: skip characters of the candidate
      for (long jj = j; !matches(B(jj), A(i)) && jj < m - 1; ++jj) ++c1;
      // c2: skip characters of the word
      if (c1 >= 2) {
        c2 = 0;
        for (long ii = i; !matches(A(ii), B(j)) && ii < n - 1; ++ii) ++c2;
      }
      // c3: replace characters of both
      if (c1 >= 2 && c2 >= 2) {
        c3 = 0;
        for (long ii = i, jj = j; !matches(A(ii), B(jj)) && ii < n - 1 && jj < m - 1; ++ii, ++jj) ++c3;
      }
      // c4: advance the word, rescanning the candidate each time
      if (c1 >= 2 && c2 >= 2 && c3 >= 2) {
        long ii = i, jj = j;
        while (!matches(A(ii), B(jj)) && ii < n - 1) {
          ++ii;
          for (jj = j; !matches(A(ii), B(jj)) && jj < m - 1;) ++jj;
        }
        // The last word letter skipped pairs with the candidate position found, so the steps past
        // i are counted less one.
        c4 = (ii - i) - 1 + (jj - j);
        end4i = ii, end4j = jj;
      }
      // c5: the same with the roles exchanged
      if (c1 >= 2 && c2 >= 2 && c3 >= 2 && c4 >= 2) {
        long ii = i, jj = j;
        while (!matches(A(ii), B(jj)) && jj < m - 1) {
          ++jj;
          for (ii = i; !matches(A(ii), B(jj)) && ii < n - 1;) ++ii;
        }
        c5 = (jj - j) - 1 + (ii - i);
        end5i = ii, end5j = jj;
      }
      // On ties, the earlier strategy wins.
      if (c1 <= c2 && c1 <= c3 && c1 <= c4 && c1 <= c5) {
        d += static_cast<int>(c1);
        j += c1;
      } else if (c2 <= c3 && c2 <= c4 && c2 <= c5) {
        d += static_cast<int>(c2);
        i += c2;
      } else if (c3 <= c4 && c4 <= c5) {
        d += static_cast<int>(c3);
        i += c3;
        j += c3;
      } else {
        bool fifth = c5 < c4;
        d += static_cast<int>(fifth ? c5 : c4);
        i = fifth ? end5i : end4i;
        j = fifth ? end5j : end4j;
        // The loop jumps to the matched pair and then steps past it.
        if (i < n) ++i;
        if (j < m) ++j;
      }
    }
  }
  return d;
}

void orderSuggestions(std::string_view word, std::vector<std::string>& suggestions) {
  std::vector<int> distance;
  distance.reserve(suggestions.size());
  // Distances are computed once, and the exchange sort swaps them together with their suggestions.
  for (const auto& s : suggestions) distance.push_back(wordDistance(word, s));
  for (size_t j = 0; j < suggestions.size(); ++j)
    for (size_t k = j + 1; k < suggestions.size(); ++k)
      if (distance[k] < distance[j]) {
        std::swap(distance[j], distance[k]);
        std::swap(suggestions[j], suggestions[k]);
      }
}

bool checkQuery(const SpellingFile& dictionary, std::string_view query, std::vector<std::string>& report) {
  const std::string upper = toUpper(query);
  bool reported = false;
  size_t pos = 0;
  // Using <= lets the text after the last blank be read; empty words from repeated blanks are
  // skipped below.
  while (pos <= upper.size()) {
    size_t end = upper.find(' ', pos);
    if (end == std::string::npos) end = upper.size();
    std::string word = upper.substr(pos, end - pos);
    pos = end + 1;
    // Stop words are never searched, so they need no spelling.
    if (word.empty() || isStopWord(word)) continue;
    // Shortening a sound-alike key step by step scans every key each time: a word longer
    // than any index word is checked as the search reads it.
    const std::string checked = word.substr(0, kIndexWordMax);
    if (dictionary.accepts(checked)) continue;

    std::vector<std::string> lists;
    // The key loses its last character at each step until it yields lists or has fewer than two
    // characters; for "FEMORX" this is how FEMUR and FEMORAL are found.
    for (std::string key = metaphonePrimary(foldText(checked)); lists.empty() && key.size() >= 2; key.pop_back())
      dictionary.suggest(key, lists);
    std::vector<std::string> suggestions;
    for (const auto& list : lists) {
      size_t start = 0;
      while (start <= list.size()) {
        size_t caret = list.find('^', start);
        if (caret == std::string::npos) caret = list.size();
        // Empty entries between carets are dropped.
        if (caret > start) suggestions.push_back(list.substr(start, caret - start));
        start = caret + 1;
      }
    }
    // A word with no sound-alike at all is accepted silently.
    if (suggestions.empty()) continue;
    orderSuggestions(checked, suggestions);
    bool known = false;
    for (size_t k = 0; k < suggestions.size() && k < kCompared && !known; ++k) known = suggestions[k] == checked;
    if (known) continue;
    reported = true;
    // The report marks the whole typed word, not the cut one, with "*".
    report.push_back("*" + word);
    report.insert(report.end(), suggestions.begin(), suggestions.end());
  }
  return reported;
}

SpellCheckSession::SpellCheckSession(std::string query, const std::vector<std::string>& report)
    : query_(std::move(query)) {
  for (const auto& entry : report) {
    // Suggestions that appear before the first "*" entry are dropped.
    if (!entry.empty() && entry[0] == '*')
      words_.push_back({entry.substr(1), {}});
    else if (!words_.empty())
      words_.back().suggestions.push_back(entry);
  }
}

std::pair<size_t, size_t> SpellCheckSession::selection() const {
  if (done()) return {0, 0};
  const std::string& word = currentWord();
  // The first occurrence as a whole word (the words came from splitting the query at blanks).
  for (size_t at = query_.find(word); at != std::string::npos; at = query_.find(word, at + 1)) {
    bool startOk = at == 0 || query_[at - 1] == ' ';
    bool endOk = at + word.size() == query_.size() || query_[at + word.size()] == ' ';
    if (startOk && endOk) return {at, word.size()};
  }
  return {std::string::npos, 0};
}

void SpellCheckSession::replaceCurrent(const std::string& replacement) {
  auto [at, length] = selection();
  if (at != std::string::npos) {
    query_.replace(at, length, replacement);
    // Removing the word can leave leading blanks, so these are trimmed and the insertion start is
    // shifted back by the same count.
    size_t lead = query_.find_first_not_of(' ');
    lead = lead == std::string::npos ? query_.size() : lead;
    query_.erase(0, lead);
    inserted_ = {at >= lead ? at - lead : 0, replacement.size()};
  }
  // The session advances even when the word was not found, and in that case the query and
  // lastInsertion are unchanged.
  ++current_;
}

void SpellCheckSession::change(const std::string& suggestion) {
  if (!done()) replaceCurrent(suggestion);
}

void SpellCheckSession::ignore() {
  if (!done()) replaceCurrent("");
}

}  // namespace kes::search
