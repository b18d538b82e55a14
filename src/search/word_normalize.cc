/*
 * Turns description text and query text into the words the word index is keyed by. wordsOf splits
 * a text at delimiter characters, keeping "x-ray" and "x-rays" whole, and hands each piece to
 * wordOf. wordOf keeps the piece's word characters mapped through a letter function, trims its
 * outer apostrophes and cuts it to kIndexWordMax. isSearchableWord then drops stop words and
 * numbers, and normalizeQuery separately rewrites whole query words.
 */
#include "search/word_normalize.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "search/text_fold.h"
#include "search/word_index.h"

namespace kes::search {
namespace {

// Apostrophes count as word characters so that inner ones survive. A character in neither this set
// nor the delimiter set is dropped from inside a token rather than splitting it.
bool isWordChar(unsigned char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '\''; }

bool isDescriptionDelimiter(unsigned char c) {
  static constexpr std::string_view kDelims = " \t\r\n\v\f-,;:./()[]{}\"&+=<>?!*~^|";
  return kDelims.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upperChar(static_cast<unsigned char>(c)));
  return out;
}

std::string toLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(lowerChar(static_cast<unsigned char>(c)));
  return out;
}

bool isStopWord(std::string_view word) {
  static constexpr std::array<std::string_view, 17> kStopWords = {
      "a", "and", "of", "not", "or", "the", "to", "with", "without",
      "except", "other", "than", "by", "in", "for", "see", "also"};
  for (auto s : kStopWords)
    if (equalsNoCase(word, s)) return true;
  return false;
}

long leadingInteger(std::string_view token) {
  size_t i = 0;
  while (i < token.size() && std::isspace(static_cast<unsigned char>(token[i]))) ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  long value = 0;
  for (; i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])); ++i) {
    // The check comes before the multiply, so growth stops one digit past 100000000 (twenty nines
    // give 999999999) and the long cannot overflow.
    if (value > 100000000) break;  // large enough to be "not zero"; avoids overflow
    value = value * 10 + (token[i] - '0');
  }
  return negative ? -value : value;
}

namespace {

// A token as a word: its letters (through `letter`), digits and inner apostrophes, cut to an
// index word's length.
template <typename Letter>
std::string wordOf(std::string_view token, Letter letter) {
  if (equalsNoCase(token, "x-ray")) return "XRAY";
  if (equalsNoCase(token, "x-rays")) return "XRAYS";
  std::string word;
  for (char c : token) {
    auto u = static_cast<unsigned char>(c);
    if (isWordChar(u)) word.push_back(static_cast<char>(letter(u)));
  }
  // Apostrophes only inside a word ("QUERVAIN'S"), never at its ends.
  size_t begin = word.find_first_not_of('\'');
  // A token of apostrophes alone yields an empty word, which wordsOf drops.
  if (begin == std::string::npos) return {};
  size_t end = word.find_last_not_of('\'');
  word = word.substr(begin, end - begin + 1);
  if (word.size() > kIndexWordMax) word.resize(kIndexWordMax);
  return word;
}

template <typename Letter>
std::vector<std::string> wordsOf(std::string_view description, Letter letter) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < description.size()) {
    // "x-ray(s)" keeps its hyphen so that it becomes one word.
    for (std::string_view xray : {"x-rays", "x-ray"}) {
      // The size check keeps substr inside the text. A match counts only at the start or after a
      // delimiter, and only when the end or a delimiter follows, so "x-raying" splits into "X" and
      // "RAYING".
      if (description.size() - i >= xray.size() && equalsNoCase(description.substr(i, xray.size()), xray) &&
          (i == 0 || isDescriptionDelimiter(static_cast<unsigned char>(description[i - 1])))) {
        size_t after = i + xray.size();
        if (after == description.size() || isDescriptionDelimiter(static_cast<unsigned char>(description[after]))) {
          words.push_back(wordOf(description.substr(i, xray.size()), letter));
          i = after;
          break;
        }
      }
    }
    // A match may end the text; otherwise the delimiter after it is skipped below.
    if (i >= description.size()) break;
    if (isDescriptionDelimiter(static_cast<unsigned char>(description[i]))) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < description.size() && !isDescriptionDelimiter(static_cast<unsigned char>(description[i]))) ++i;
    // A piece that filters to nothing, such as a lone apostrophe, is dropped; stop words and
    // numbers are kept.
    std::string word = wordOf(description.substr(start, i - start), letter);
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

std::string indexWordOf(std::string_view token) { return wordOf(token, foldChar); }

std::vector<std::string> indexWordsOf(std::string_view description) { return wordsOf(description, foldChar); }

// foldChar gives plain capitals without accents, while upperChar keeps them, so both lists share
// the same split and cut.
std::vector<std::string> spelledWordsOf(std::string_view description) { return wordsOf(description, upperChar); }

bool isSearchableWord(std::string_view indexWord) {
  // leadingInteger reads "12TH" as 12 and rejects it, while "B12" and "0" read as 0 and pass.
  return !indexWord.empty() && !isStopWord(indexWord) && leadingInteger(indexWord) == 0;
}

std::string normalizeQuery(std::string_view upperText) {
  std::vector<std::string> words;
  size_t i = 0;
  bool first = true;
  while (i < upperText.size()) {
    // The lambda reads `first` by reference. Until the first word is taken only blanks separate,
    // so a line feed at the start of the query or inside its first word stays in that word.
    auto isSep = [&](char c) { return c == ' ' || (!first && c == '\n'); };
    while (i < upperText.size() && isSep(upperText[i])) ++i;
    if (i >= upperText.size()) break;
    size_t start = i;
    while (i < upperText.size() && !isSep(upperText[i])) ++i;
    words.emplace_back(upperText.substr(start, i - start));
    first = false;
  }
  for (size_t k = 0; k < words.size(); ++k) {
    std::string& w = words[k];
    if (w == "X-RAY") {
      w = "XRAY";
    } else if (k > 0 && w == "RAY" && words[k - 1] == "X") {
      // The word shifting into this place is still read as words[k - 1] at the next step: "X RAY
      // GALL BLADDER" gives "XRAY GALLBLADDER".
      words[k - 1] = "XRAY";
      // The word moving into this place is passed over by the loop's step.
      words.erase(words.begin() + static_cast<long>(k));
    } else if (k > 0 && w == "BLADDER" && words[k - 1] == "GALL") {
      words[k - 1] = "GALLBLADDER";
      words.erase(words.begin() + static_cast<long>(k));
    } else if (w == "QUERVAINS") {
      w = "QUERVAIN'S";
    } else if (w == "DEQUERVAIN'S" || w == "DEQUERVAINS") {
      w = "DE QUERVAIN'S";
    }
  }
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

}  // namespace kes::search
