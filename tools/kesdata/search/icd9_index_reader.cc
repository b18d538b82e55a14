/*
 * Parses ICD-9-CM index RTF into AlphaIndex terms. readIcd9IndexRtf takes paragraphs from
 * readRtfParagraphs, sets each one's level from its style's offset above mainStyle, and hands the
 * text to parseIcd9IndexLine. That function joins soft line breaks, then either splits a
 * tab-separated table row into a title and cells, or peels code tokens off the end of the line. In
 * both cases splitSee moves a "see" or "see also" tail into its own field before the title's
 * code-shaped words are bound.
 */
#include "icd9_index_reader.h"

#include "io/text.h"
#include "sources/icd9cm/rtf_paragraphs.h"
#include "text_util.h"

namespace kesdata::search {

namespace {

// Styles more than eight past the main style are skipped.
constexpr int kMaxLevel = 8;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 250.6, 357.2, E850.4, V45.1, 93.55, 173.5, [357.2]: a code as the index prints it.
bool isCodeToken(std::string_view t) {
  // One pair of brackets is allowed around the code.
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
  if (t.empty()) return false;
  size_t i = 0;
  if (t[0] == 'E' || t[0] == 'V') i = 1;
  size_t digits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  // Two or three digits before the point: "93.55" and "250.6" pass, "4" and "2500" fail. Up to two
  // decimals are allowed, and a bare "250." also passes.
  if (digits < 2 || digits > 3) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  ++i;
  size_t decimals = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++decimals;
  return i == t.size() && decimals <= 2;
}

// Splits "text - see X" / "text -- see also X" off the title.
void splitSee(std::string& title, std::string& see, std::string& seeAlso) {
  // Longer marks come first, so a "see also" tail is not taken for a plain "see"; only the first
  // mark found splits the title.
  static const std::string_view kMarks[] = {" -- see also ", " - see also ", " -- see ", " - see ", " \xad see also ",
                                            " \xad see "};
  for (std::string_view mark : kMarks) {
    size_t at = title.find(mark);
    if (at == std::string::npos) continue;
    std::string target = trim(title.substr(at + mark.size()));
    (mark.find("also") != std::string_view::npos ? seeAlso : see) = target;
    title = trim(title.substr(0, at));
    return;
  }
}

}  // namespace

IndexTerm parseIcd9IndexLine(std::string_view line, int level) {
  IndexTerm term;
  term.level = level;
  // A line break inside an entry is the book's soft break ("(arteriolar) (crisis)\n
  // (degeneration)"): the entry goes on after it.
  std::string text;
  // Runs of blanks collapse but tabs are kept, since they separate table cells.
  for (char c : line) {
    if (c == '\n' || c == '\r') c = ' ';
    if (c == ' ' && !text.empty() && text.back() == ' ') continue;
    text += c;
  }
  size_t tab = text.find('\t');
  if (tab != std::string::npos) {
    std::string title = trim(text.substr(0, tab));
    splitSee(title, term.see, term.seeAlso);
    term.title = bindCodeShapedWords(title);
    for (std::string& cell : splitOn(std::string_view(text).substr(tab + 1), '\t')) {
      std::string c = trim(cell);
      // Anything in a cell that is not a code token becomes an empty cell, so cell positions stay
      // aligned with the columns.
      term.cells.push_back(isCodeToken(c) ? c : std::string());
    }
    return term;
  }
  text = trim(text);
  // Trailing codes: "250.6 [357.2]".
  size_t end = text.size();
  size_t codeStart = end;
  while (true) {
    // Steps back one blank-separated token at a time while it is a code, and never takes the
    // line's first token. Example: "Abasia (-astasia) 307.9" gives code "307.9", while a line that
    // is only "250.6" keeps it as the title.
    size_t sp = text.rfind(' ', codeStart == 0 ? 0 : codeStart - 1);
    size_t tokenStart = sp == std::string::npos ? 0 : sp + 1;
    if (tokenStart == 0 || !isCodeToken(std::string_view(text).substr(tokenStart, codeStart - tokenStart))) break;
    codeStart = sp;
  }
  if (codeStart < end) {
    term.code = trim(text.substr(codeStart));
    text = trim(text.substr(0, codeStart));
  }
  splitSee(text, term.see, term.seeAlso);
  term.title = bindCodeShapedWords(text);
  return term;
}

void readIcd9IndexRtf(std::string_view rtf, int mainStyle, AlphaIndex& into) {
  into.codeType = CT_ICD9_VOL12;
  for (const RtfParagraph& p : readRtfParagraphs(rtf)) {
    // The level is the style minus mainStyle: with main style 17, style 17 is level 0 and style 18
    // is level 1.
    int level = p.style - mainStyle;
    if (level < 0 || level > kMaxLevel) continue;
    // A paragraph is one entry, whatever soft line breaks it holds.
    std::string t = trim(p.text);
    // One-character paragraphs are letter headings.
    if (t.size() < 2) continue;  // letter headings
    IndexTerm term = parseIcd9IndexLine(t, level);
    // Entries whose title ends up empty are dropped.
    if (term.title.empty()) continue;
    into.terms.push_back(std::move(term));
  }
}

}  // namespace kesdata::search
