/*
 * Converts source text to the compiler's Windows-1252 data text and supplies the small string
 * helpers the readers share: trimming, blank collapsing, splitting, line iteration and whole-file
 * reading. trim and split return views into the caller's text, so that text must outlive them.
 */
#include "io/text.h"

#include <fstream>
#include <sstream>

#include "codes/code_page.h"
#include "codes/keslib.h"

namespace kesdata {

void appendDataByte(std::string& out, unsigned char c) {
  switch (c) {
    case 0x82: out += ','; return;
    case 0x84: case 0x93: case 0x94: out += '"'; return;
    case 0x85: out += "..."; return;
    case 0x91: case 0x92: out += '\''; return;
    case 0x95: out += '*'; return;
    case 0x96: case 0x97: out += '-'; return;
    case 0x99: out += "(TM)"; return;
    case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D: return;  // unassigned
    default: break;
  }
  // Control bytes other than tab, line feed and carriage return are dropped, as is the delete
  // byte; every other byte passes unchanged.
  if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return;
  out += static_cast<char>(c);
}

std::string utf8ToDataText(std::string_view utf8) {
  std::string out;
  // The reservation is only an estimate, because multi-character replacements can make the output
  // longer than the input.
  out.reserve(utf8.size());
  for (char c : kes::utf8ToCp1252(utf8)) appendDataByte(out, static_cast<unsigned char>(c));
  return out;
}

namespace {

bool readsAsCode(std::string_view word) {
  while (!word.empty() && (word.back() == ',' || word.back() == ';')) word.remove_suffix(1);
  return !word.empty() && Keslib::getCodeFormat(word) != 0;
}

}  // namespace

std::string bindCodeShapedWords(std::string_view text) {
  constexpr char kNoBreakSpace = '\xA0';
  std::vector<std::string_view> words = split(text, ' ');
  // A text of one such word ("B6", under "Deficiency, vitamin") leads with the no-break space.
  if (words.size() == 1 && readsAsCode(words[0])) return kNoBreakSpace + std::string(text);
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    // A word is bound to the word before it when it reads as a code, and the second word is also
    // bound when the first one reads as a code. Consecutive blanks give empty words, which never
    // bind.
    bool bind = i > 0 && (readsAsCode(words[i]) || (i == 1 && readsAsCode(words[0])));
    if (i > 0) out += bind ? kNoBreakSpace : ' ';
    out += words[i];
  }
  return out;
}

std::string_view trim(std::string_view text) {
  const char* ws = " \t\r\n";
  size_t a = text.find_first_not_of(ws);
  if (a == std::string_view::npos) return {};
  size_t b = text.find_last_not_of(ws);
  return text.substr(a, b - a + 1);
}

std::string collapseSpaces(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : trim(text)) {
    bool isSpace = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (isSpace) {
      space = true;
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Always returns at least one part: an empty text gives one empty part, and adjacent separators
// give empty parts, so tab-separated fields keep their positions.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

void forEachLine(std::string_view text,
                 const std::function<bool(std::string_view line, size_t number)>& fn) {
  size_t number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
    // Only one final carriage return is removed, and a text that ends in a line feed gives no
    // extra empty line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!fn(line, ++number)) return;
    start = next;
  }
}

bool readWholeFile(const std::string& path, std::string* out) {
  // Binary mode keeps carriage returns; forEachLine removes them later.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *out = buffer.str();
  return true;
}

}  // namespace kesdata
