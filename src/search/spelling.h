// Spelling suggestions: the dictionary of indexed words filed under Double Metaphone keys,
// the check of a query's words, the suggestion order, and the logic of the "Spell Check"
// dialog (the window itself lives elsewhere).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kes::search {

class SpellingFile {
 public:
  // Reads a dictionary file; false (and the message "Error Found in SpellingFile::loadData()"
  // for a read failure) when it cannot be read. A missing file is reported by the opener.
  bool loadData(const std::string& path);
  // The same from the file's bytes (tests, fuzzing).
  void loadBytes(std::string_view bytes);

  bool contains(std::string_view word) const;
  // Whether the check accepts a word: the dictionary holds it, or holds it with other accents
  // ("SJOGREN" for "SJÖGREN"), or holds its possessive ("CROHNS" and "CROHN" for "CROHN'S"),
  // which the word index also knows without the apostrophe.
  bool accepts(std::string_view word) const;
  // Appends the word lists ("W1^W2^...") of every key that begins with `key`, in key order.
  void suggest(std::string_view key, std::vector<std::string>& lists) const;
  size_t keyCount() const { return keys_.size(); }
  size_t wordCount() const { return words_.size(); }

 private:
  struct Key {
    std::string text;
    std::string words;  // joined by "^"
  };
  void file(std::string_view word, std::string_view key);

  bool containsFolded(std::string_view word) const;

  std::unordered_set<std::string> words_;
  std::unordered_set<std::string> foldedAccents_;  // words with accented letters, folded
  std::vector<Key> keys_;
  std::unordered_map<std::string, size_t> keyByNumber_;  // decimal number of a key -> index
};

// The dictionary of the program run: loaded from the data folder at the first call.
const SpellingFile& programSpellingFile();

// The distance by which suggestions are ordered (0 for a word and a longer word that begins
// with it; letters match regardless of case).
int wordDistance(std::string_view word, std::string_view candidate);

// Orders suggestions by their distance from `word` with the dialog's exchange procedure.
void orderSuggestions(std::string_view word, std::vector<std::string>& suggestions);

// Checks each word of the query (upper-cased) other than stop words. For each reported word, `report` receives
// "*" and the word, then its ordered suggestions. True when any word was reported. A word
// longer than any index word is checked as the word search reads it: cut to an index word's
// length (the report still names the whole word).
bool checkQuery(const SpellingFile& dictionary, std::string_view query, std::vector<std::string>& report);

// What the "Spell Check" dialog does with a report: one reported word at a time, Change
// replaces and Ignore removes the word's first occurrence in the query.
class SpellCheckSession {
 public:
  SpellCheckSession(std::string query, const std::vector<std::string>& report);

  bool done() const { return current_ >= words_.size(); }
  const std::string& currentWord() const { return words_[current_].word; }
  const std::vector<std::string>& suggestions() const { return words_[current_].suggestions; }
  // Where the current word first occurs in the query (start, length) for the selection.
  std::pair<size_t, size_t> selection() const;
  // The inserted text's place after the last Change (start, length).
  std::pair<size_t, size_t> lastInsertion() const { return inserted_; }

  void change(const std::string& suggestion);
  void ignore();
  const std::string& query() const { return query_; }

  static constexpr std::string_view kPrompt =
      "The highlighted term was not found in the index. Select a different term in the list below "
      "to change the search term.  Or, select Ignore to not use this term in the search.";
  static constexpr int kHelpTopic = 63;

 private:
  struct Reported {
    std::string word;
    std::vector<std::string> suggestions;
  };
  void replaceCurrent(const std::string& replacement);

  std::string query_;
  std::vector<Reported> words_;
  size_t current_ = 0;
  std::pair<size_t, size_t> inserted_{0, 0};
};

}  // namespace kes::search
