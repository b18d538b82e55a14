#include "tabular_text.h"

#include <algorithm>
#include <cstdint>

namespace kes::tool {
namespace {

constexpr uint8_t kHeadingLineByte = 128;
// Added by the reader itself, without flag bytes, when a code has no section.
constexpr std::string_view kNoInformation = "No additional information available";

// Windows-1252 characters 0x80..0x9F that are not Latin-1 control codes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

bool isHeadingLine(std::string_view s) {
  return !s.empty() && uint8_t(s[0]) == kHeadingLineByte && s.find('\t') == std::string_view::npos;
}

// Tabs inside a text become single blanks; control bytes are dropped.
std::string cleanText(std::string_view s) {
  std::string plain;
  for (char c : s) {
    if (c == '\t') plain += ' ';
    else if (uint8_t(c) >= 0x20 && c != 0x7F) plain += c;
  }
  return ansiToUtf8(plain);
}

// Leading blanks and tabs: a tab counts two columns.
int takeIndent(std::string_view& s) {
  int indent = 0;
  while (!s.empty() && (s[0] == ' ' || s[0] == '\t')) {
    indent += s[0] == '\t' ? 2 : 1;
    s.remove_prefix(1);
  }
  return indent;
}

}  // namespace

std::string ansiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    uint8_t c = uint8_t(ch);
    if (c < 0x80) out += ch;
    else if (c < 0xA0) appendUtf8(out, kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : u'?');
    else appendUtf8(out, c);
  }
  return out;
}

TabularLineView readHeaderLine(std::string_view stored) {
  if (isHeadingLine(stored)) return {0, "", cleanText(stored.substr(1))};
  if (stored == kNoInformation) return {0, "", std::string(stored)};
  std::string_view s = stored.substr(std::min<size_t>(2, stored.size()));
  TabularLineView view;
  while (!s.empty() && s[0] == '\t') {
    view.indent += 2;
    s.remove_prefix(1);
  }
  view.text = cleanText(s);
  return view;
}

TabularLineView readListingLine(std::string_view stored, bool chSet) {
  if (isHeadingLine(stored)) return {0, "", cleanText(stored.substr(1))};
  std::string_view s = stored;
  if (chSet) {
    s.remove_prefix(std::min<size_t>(2, s.size()));
  } else {
    for (int i = 0; i < 2 && !s.empty() && uint8_t(s[0]) >= 0x80; ++i) s.remove_prefix(1);
  }
  TabularLineView view;
  view.indent = takeIndent(s);
  size_t tab = s.find('\t');
  if (tab != std::string_view::npos && tab > 0 && tab <= 8 &&
      s.substr(0, tab).find(' ') == std::string_view::npos) {
    view.code = cleanText(s.substr(0, tab));
    s.remove_prefix(tab + 1);
  }
  view.text = cleanText(s);
  return view;
}

}  // namespace kes::tool
