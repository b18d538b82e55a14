/*
 * Turns stored tabular lines into an indent, an optional code and terminal text. Heading lines
 * (first byte 128 and no tab) pass through without their marker byte. Header lines drop two flag
 * bytes and count tabs. Listing lines drop their flag bytes by set type, then take blank/tab
 * indentation and an optional code column. All text passes through cleanText, which converts
 * Windows-1252 to UTF-8.
 */
#include "tabular_text.h"

#include <algorithm>
#include <cstdint>

#include "codes/code_page.h"

namespace kes::tool {
namespace {

constexpr uint8_t kHeadingLineByte = 128;
// Added by the reader itself, without flag bytes, when a code has no section.
constexpr std::string_view kNoInformation = "No additional information available";

// For example "\x80Excludes:" is a heading line; "\x80\t..." is not, because it contains a tab.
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
  // Cleaning happens before conversion, so the control-byte test applies to single bytes, and
  // bytes of 0x80 and above are kept and converted.
  return toTerminal(plain);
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

std::string toTerminal(std::string_view data) { return cp1252ToUtf8(data); }

std::string fromTerminal(std::string_view argument) {
  return isUtf8(argument) ? utf8ToCp1252(argument) : std::string(argument);
}

TabularLineView readHeaderLine(std::string_view stored) {
  if (isHeadingLine(stored)) return {0, "", cleanText(stored.substr(1))};
  if (stored == kNoInformation) return {0, "", std::string(stored)};
  // The first two bytes are always taken as flags, so a line of one or two bytes ("\x41") yields
  // empty text.
  std::string_view s = stored.substr(std::min<size_t>(2, stored.size()));
  TabularLineView view;
  // Only tabs count here, two columns each; blanks after them stay in the text, so "\x50\x00
  // note\twith tab" gives indent 0 and "   note with tab".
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
    // CPT/HCPCS lines lose exactly two bytes whatever they are, so "A\tJ1234\tInjection" drops
    // "A\t".
    s.remove_prefix(std::min<size_t>(2, s.size()));
  } else {
    // ICD lines lose at most two leading bytes, and only bytes of 0x80 or more, so a line without
    // flag bytes keeps its first character.
    for (int i = 0; i < 2 && !s.empty() && uint8_t(s[0]) >= 0x80; ++i) s.remove_prefix(1);
  }
  TabularLineView view;
  view.indent = takeIndent(s);
  size_t tab = s.find('\t');
  // A code is 1 to 8 characters before the first tab with no blank. "\x01\t 99213\tOffice visit"
  // gives indent 1 and code "99213"; a tabless text like "No codes were found" gets no code.
  if (tab != std::string_view::npos && tab > 0 && tab <= 8 &&
      s.substr(0, tab).find(' ') == std::string_view::npos) {
    view.code = cleanText(s.substr(0, tab));
    s.remove_prefix(tab + 1);
  }
  view.text = cleanText(s);
  return view;
}

}  // namespace kes::tool
