/*
 * Turns one index line into the "level|code|text" form that readIndexTree parses, moving the last
 * code-shaped word into the code field.
 */
#include "search/result_line.h"

#include "codes/keslib.h"

namespace kes::search {

std::string formatResultLine(int level, std::string_view text, bool listingMode) {
  if (level == kHeadingLevel) return "0|" + std::string(text) + "| ";
  std::string code, words;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size()) {
      char c = text[end];
      if (c == ' ' || c == '\t' || (listingMode && (c == ',' || c == '-'))) break;
      ++end;
    }
    std::string_view word = text.substr(start, end - start);
    // If several words are code-shaped, the last one wins; the code word is dropped from the text
    // together with its delimiter, and tab delimiters become blanks.
    if (!word.empty() && Keslib::getCodeFormat(word) != 0) {
      code = std::string(word);
    } else {
      words += word;
      if (end < text.size()) words += text[end] == '\t' ? ' ' : text[end];
    }
    start = end + 1;
  }
  return std::to_string(level) + "|" + (code.empty() ? std::string(kNoCode) : code) + "|" + words;
}

}  // namespace kes::search
