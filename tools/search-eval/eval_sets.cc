/*
 * Turns source texts into evaluation queries under the rules stated in eval_sets.h. typedWords
 * splits text into lower-case words a coder would type, and withoutModifiers strips bracketed
 * parts first when index titles are read. descriptionQuery then picks spread-out words from a
 * description, and pathWords flattens an index path into words. namesPerson flags paths holding
 * proper names, and categoryOf cuts an index code down to its category.
 */
#include "eval_sets.h"

#include <algorithm>

#include "search/text_fold.h"
#include "search/word_normalize.h"

namespace searcheval {
namespace {

bool inWord(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Apostrophes and hyphens count as word characters, so "Milkman's" and "Volhard-Fahr" each stay
  // one word.
  return kes::search::isLetter(u) || (u >= '0' && u <= '9') || c == '\'' || c == '-';
}

// The words of a text as a coder would type them: lower case, hyphens and apostrophes kept,
// without stop words and numbers.
std::vector<std::string> typedWords(std::string_view text) {
  std::vector<std::string> words;
  for (size_t i = 0; i < text.size();) {
    if (!inWord(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && inWord(text[end])) ++end;
    std::string w = kes::search::toLower(text.substr(i, end - i));
    i = end;
    while (!w.empty() && (w.back() == '-' || w.back() == '\'')) w.pop_back();
    while (!w.empty() && (w.front() == '-' || w.front() == '\'')) w.erase(0, 1);
    // Any word starting with a digit is dropped, so "2nd" goes along with plain numbers.
    if (w.empty() || kes::search::isStopWord(w) || (w[0] >= '0' && w[0] <= '9')) continue;
    words.push_back(std::move(w));
  }
  return words;
}

// Nested brackets are tracked by depth: "Infarct (acute [late])" keeps "Infarct ". A closing
// bracket at depth zero is kept as an ordinary character.
std::string withoutModifiers(std::string_view text) {
  std::string plain;
  int depth = 0;
  for (char c : text) {
    if (c == '(' || c == '[') ++depth;
    else if ((c == ')' || c == ']') && depth > 0) --depth;
    else if (depth == 0) plain += c;
  }
  return plain;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

}  // namespace

uint32_t drawHash(std::string_view text) {
  uint32_t h = 2166136261u;
  // 32-bit FNV-1a: the offset basis, then for each byte an XOR followed by multiplication by the
  // FNV prime.
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::optional<std::string> descriptionQuery(std::string_view code, std::string_view description) {
  std::vector<std::string> words;
  for (std::string& w : typedWords(description))
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
  // Fewer than four distinct words gives no query. This also guarantees k - 1 is at least 3 below,
  // so the division never sees zero.
  if (words.size() < 4) return std::nullopt;
  const size_t n = words.size();
  // k is 4, 5 or 6 from bits above the lowest byte of the hash, capped at n.
  const size_t k = std::min<size_t>(n, 4 + (drawHash(code) >> 8) % 3);
  std::vector<std::string> picked;
  // Spreads k picks over indices 0..n-1, rounding to nearest, so the first and last words are
  // always taken. For n = 10 and k = 4 it picks 1/3, 10/3, 19/3 and 28/3, which are indices 0, 3,
  // 6 and 9.
  for (size_t i = 0; i < k; ++i) picked.push_back(words[(i * (n - 1) + (k - 1) / 2) / (k - 1)]);
  return joined(picked);
}

std::vector<std::string> pathWords(const std::vector<std::string>& titles) {
  std::vector<std::string> words;
  for (const std::string& title : titles) {
    // "Infarct, infarction": a coder types the first of the forms a title lists.
    const std::string plain = withoutModifiers(title);
    // With no comma, find returns npos and the whole title is used.
    for (std::string& w : typedWords(plain.substr(0, plain.find(',')))) words.push_back(std::move(w));
  }
  return words;
}

bool namesPerson(const std::vector<std::string>& titles) {
  for (size_t t = 0; t < titles.size(); ++t) {
    const std::string plain = withoutModifiers(titles[t]);
    size_t i = 0;
    bool first = true;
    while (i < plain.size()) {
      while (i < plain.size() && !inWord(plain[i])) ++i;
      size_t end = i;
      while (end < plain.size() && inWord(plain[end])) ++end;
      const std::string_view w(plain.data() + i, end - i);
      // Only the very first word of the main term may be capitalised without counting as a name.
      const bool leading = t == 0 && first;
      if (!w.empty()) {
        // A possessive needs more than three characters, so a short token like "X's" does not
        // count.
        if (w.size() > 3 && (w.ends_with("'s") || w.ends_with("'S"))) return true;
        // A capital followed by a lower-case letter counts. All-capital abbreviations such as
        // "HIV" do not.
        if (!leading && w[0] >= 'A' && w[0] <= 'Z' && w.size() > 1 && w[1] >= 'a' && w[1] <= 'z') return true;
        first = false;
      }
      i = end;
    }
  }
  return false;
}

std::string categoryOf(std::string_view indexCode) {
  // Leading spaces are skipped, then the code is cut at the first space, '[' or '-', then at the
  // dot. For example, "E11.40 [G99.0]" gives "E11.40" and then "E11". Blank text gives an empty
  // category.
  const size_t start = indexCode.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::string_view code = indexCode.substr(start);
  code = code.substr(0, code.find_first_of(" [-"));
  const size_t dot = code.find('.');
  return std::string(code.substr(0, dot));  // a code without a dot is a category
}

}  // namespace searcheval
