/*
 * Splits update-server text into length-capped lines and reads an atoi-style leading integer that
 * stops growing instead of overflowing.
 */
#include "updates/text_lines.h"

#include <limits>

namespace kes::updates {

std::vector<std::string_view> serverLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a further newline the rest is the final line, so a text ending in a newline yields
    // no empty last line, while "a\n\nb" yields an empty middle line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line.substr(0, kMaxServerLine));
  }
  return lines;
}

int64_t leadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 10 - 10;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Digits after value reaches kMax are skipped, so value * 10 + 9 stays below the int64_t
    // maximum and the sign flip cannot overflow.
    if (value < kMax) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace kes::updates
