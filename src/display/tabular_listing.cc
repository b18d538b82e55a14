/*
 * Builds the tabular listing for one code from the store behind g_index, and moves between
 * neighbouring sections. showCode parses the text and takes the procedure path (CPT, HCPCS) or the
 * ICD path. Either path reads the whole selected section into TabularRow values through
 * readSection and then picks the row to select. showNext and showPrevious step by store ranges for
 * procedures, or by generated category texts for the ICD books, and restore the earlier listing
 * when no step succeeds. The free functions find code references in row text, wrap and place rows,
 * read section headings and build clipboard text. A selection made here replaces the store's
 * earlier one.
 */
#include "display/tabular_listing.h"

#include <cctype>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "codes/keslib.h"
#include "settings/process_state.h"
#include "settings/settings_keys.h"
#include "store/t_index.h"

namespace kes::display {
namespace {

// A procedure line holding this text is kept whole and never yields a code.
constexpr std::string_view kNoCodesFound = "No codes were found";
constexpr size_t kMaxCopyText = 2047;
// Code tokens are cut to nine characters, and pickReferenceAt rejects longer ones.
constexpr size_t kMaxCodeToken = 9;
// Candidates tried by one step: more than one full cycle through either ICD book.
constexpr int kMaxIcdCandidates = 2700;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isIcd9(uint32_t type) { return type == CT_ICD9_VOL12 || type == CT_ICD9_VOL3; }

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Strips trailing blanks, tabs, CRs and LFs only; leading whitespace is kept.
void trimTrailing(std::string& text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
}

// Whitespace runs as single blanks: the display rows joined again.
std::string joinedWords(std::string_view text) {
  // A blank is set pending only once some text exists, and is emitted only before a following
  // word, so leading and trailing whitespace vanish: " a\t\nb " gives "a b".
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// The leading token of a row, up to a blank or tab, at most 9 characters.
std::string leadingToken(std::string_view text) {
  size_t end = text.find_first_of(" \t");
  // The npos from find_first_of is folded into the min, so a row without a blank gives its first
  // nine characters.
  return std::string(text.substr(0, std::min({end, text.size(), kMaxCodeToken})));
}

// The character codes at [p] with the end of the text as NUL.
struct At {
  std::string_view t;
  // Reads past the end as NUL, so the fixed-offset checks in referenceAt need no bounds tests.
  char operator()(size_t i) const { return i < t.size() ? t[i] : '\0'; }
};

// Tab and ')' always end a reference; '-', ',' and the end of the text end one only when
// withHyphenComma is set.
bool endsReference(char c, bool withHyphenComma) {
  return c == '\t' || c == ')' || (withHyphenComma && (c == '-' || c == ',' || c == '\0'));
}

// Accepts a reference at p in three shapes. The first is three digits, ended by a terminator or
// followed by '.' and a digit ("250.1"). The second is two digits, ended by tab or ')' or followed
// by '.' and a digit. The third is a digit then a digit or letter, ended by a terminator or by '.'
// and a digit, letter, '-', ')' or the end.
bool referenceAt(std::string_view text, size_t p) {
  const At c{text};
  if (!isDigit(c(p))) return false;
  if (isDigit(c(p + 1)) && isDigit(c(p + 2)) &&
      (endsReference(c(p + 3), true) || (c(p + 3) == '.' && isDigit(c(p + 4)))))
    return true;
  if (isDigit(c(p + 1)) && (endsReference(c(p + 2), false) || (c(p + 2) == '.' && isDigit(c(p + 3)))))
    return true;
  if (isDigit(c(p + 1)) || isAlpha(c(p + 1))) {
    const char after = c(p + 3);
    if (endsReference(c(p + 2), true)) return true;
    if (c(p + 2) == '.' && (isDigit(after) || isAlpha(after) || after == '-' || after == ')' || after == '\0'))
      return true;
  }
  return false;
}

// ICD-9-CM category stepping: letter, number and format of a category text.
std::string formatIcd9(char letter, int number, bool procedure) {
  // V categories take two digits, E three, and the rest three, or two for procedures: ('E', 800)
  // gives "E800" and (no letter, 1, procedure) gives "01".
  char out[16];
  if (letter == 'V') std::snprintf(out, sizeof out, "%c%02d", letter, number);
  else if (letter == 'E') std::snprintf(out, sizeof out, "%c%03d", letter, number);
  else std::snprintf(out, sizeof out, procedure ? "%02d" : "%03d", number);
  return out;
}

std::string nextIcd9Candidate(const std::string& from, bool next, bool procedure) {
  // An empty start jumps to the book's ends: "001" going forward, "999" going backward.
  if (from.empty()) return next ? "001" : "999";
  // A leading letter is split off, and atoi reads the digits after it, stopping at a '.'.
  const char letter = isAlpha(from[0]) ? from[0] : 0;
  const int number = std::atoi(from.c_str() + (letter ? 1 : 0));
  if (next) {
    std::string out = formatIcd9(letter, number + 1, procedure);
    // Forward order runs 001 to 999, then V01 to V91, then E800 to E999, then wraps to 001. The
    // number 1000 formats as "1000", which contains "000" and leads to V01; "E1000" also contains
    // it, which is why the 'E' test precedes the "E1000" check.
    if (out.find("000") != std::string::npos && out[0] != 'E') return "V01";
    if (out == "V92") return "E800";
    if (out == "E1000") return "001";
    return out;
  }
  // Backward mirrors this: 001 gives "000" and so E999, E800 gives E799 and so V91, and V01 gives
  // V00 and so 999. The max keeps the number from going below zero.
  std::string out = formatIcd9(letter, std::max(number - 1, 0), procedure);
  if (out == "E799") return "V91";
  if (out == "V00") return "999";
  if (out == "000") return "E999";
  return out;
}

// ICD-10-CM categories are a letter and two digits; a lettered category such as C4A sits
// between C49 and C50.
std::string nextIcd10Candidate(const std::string& from, bool next) {
  // Anything other than an upper-case letter, a digit and one more character restarts at A01 going
  // forward or Z99 going backward.
  if (from.size() != 3 || !isUpper(from[0]) || !isDigit(from[1])) return next ? "A01" : "Z99";
  char letter = from[0];
  // A lettered third character counts as 9 within its ten, so C4A steps forward to C50, and
  // backward to C49 itself because a lettered category is not decremented.
  int number = (from[1] - '0') * 10 + (isDigit(from[2]) ? from[2] - '0' : 9);
  const bool lettered = !isDigit(from[2]);
  number += next ? 1 : (lettered ? 0 : -1);
  // Numbers wrap across letters: Z99 forward gives A00, and A00 backward gives Z99.
  if (number > 99) {
    number = 0;
    letter = letter == 'Z' ? 'A' : char(letter + 1);
  } else if (number < 0) {
    number = 99;
    letter = letter == 'A' ? 'Z' : char(letter - 1);
  }
  char out[8];
  std::snprintf(out, sizeof out, "%c%02d", letter, number);
  return out;
}

}  // namespace

// Resets rows, headings and selection only; codeType_ and current_ keep their values.
void TabularListing::clear() {
  rows_.clear();
  headings_.clear();
  selected_ = -1;
}

int TabularListing::showCode(std::string_view codeText) {
  clear();
  // An ICD-9-CM code must pass the code-length test (which tells the user).
  if (codeText.size() > 10 && Keslib::getCodeFormat(codeText) == CF_ICD9) {
    Keslib::getCategoryClass(codeText);
    return 0;
  }
  const PackedCode code = PackedCode::FromText(codeText);
  // Nothing is listed without a store, or for text that does not parse to a valid code; codeType_
  // and current_ then keep their earlier values.
  if (!g_index || !code.IsValid()) return 0;
  const uint32_t type = code.CodeType();
  codeType_ = type;
  // current_ holds the normalised text from ToText, which the procedure path may replace with the
  // section's first code.
  const std::string requested = code.ToText();
  current_ = requested;
  return type == CT_CPT || type == CT_HCPCS ? fillProcedure(code, requested) : fillIcd(code, requested);
}

// Selects the code's section in the store and hands each listing line to `take` (the store
// keeps only the last selection, so everything is read at once).
void TabularListing::readSection(const PackedCode& code,
                                 const std::function<void(int, const std::string&, const LineHeader&)>& take) {
  // Headings are read right after selecting, since they belong to the same selection.
  g_index->SelectTabular(code);
  headings_ = selectedSectionHeadings();
  const int count = g_index->TabularLineCount();
  for (int i = 0; i < count; ++i) {
    const std::string* line = g_index->TabularLine(i);
    const LineHeader* header = g_index->TabularLineHeader(i);
    // Lines whose text or header the store does not return are skipped, so row indices can differ
    // from store line numbers.
    if (line && header) take(i, *line, *header);
  }
}

int TabularListing::fillProcedure(const PackedCode& code, const std::string& requested) {
  readSection(code, [&](int i, const std::string& stored, const LineHeader& header) {
    const std::string* line = &stored;
    // current_ becomes the five characters after the first line's two-character prefix;
    // stepProcedure steps from it.
    if (i == 0 && line->size() >= 7) current_ = line->substr(2, 5);  // the section's first code
    TabularRow row;
    row.header = header;
    if (line->find(kNoCodesFound) != std::string::npos) {
      row.text = *line;
      row.whole = true;
    } else {
      // Drops two leading characters, then counts leading blanks. Two blanks make one indent
      // level, but a single blank also counts as one: 1 gives 1, 2 gives 1, 4 gives 2.
      std::string text = line->substr(std::min<size_t>(2, line->size()));
      const size_t blanks = std::min(text.find_first_not_of(' '), text.size());
      text.erase(0, blanks);
      row.indent = static_cast<int>(blanks > 1 ? blanks / 2 : blanks);
      // A tab right after a five-character code becomes a blank, so lineText can skip the code and
      // that blank as the first six characters.
      if (text.size() > 5 && text[5] == '\t') text[5] = ' ';
      row.text = std::move(text);
    }
    trimTrailing(row.text);
    rows_.push_back(std::move(row));
  });
  if (rows_.empty()) return 0;
  selected_ = 0;
  // Selects the first row starting with the requested text. Failing that it selects the first row
  // that does not sort before it, and failing both, row 0. Rows 10021 and 10030 with 10025
  // requested select 10030.
  int notBefore = -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].text.starts_with(requested)) {
      selected_ = static_cast<int>(i);
      return static_cast<int>(rows_.size());
    }
    if (notBefore < 0 && rows_[i].text >= requested) notBefore = static_cast<int>(i);
  }
  if (notBefore >= 0) selected_ = notBefore;
  return static_cast<int>(rows_.size());
}

int TabularListing::fillIcd(const PackedCode& code, const std::string& requested) {
  readSection(code, [&](int, const std::string& line, const LineHeader& header) {
    TabularRow row;
    row.header = header;
    std::string_view text = line;
    // A first byte of 0x80 or above is a flag byte, not text: it goes to row.flags and is removed
    // before the indent is measured.
    if (!text.empty() && static_cast<uint8_t>(text[0]) >= 0x80) {
      row.flags = static_cast<uint8_t>(text[0]);
      text.remove_prefix(1);
    }
    // ICD indents count each leading blank or tab as one level, unlike the halving on the
    // procedure path.
    const size_t indent = std::min(text.find_first_not_of(" \t"), text.size());
    row.indent = static_cast<int>(indent);
    row.text = std::string(text.substr(indent));
    trimTrailing(row.text);
    rows_.push_back(std::move(row));
  });
  if (rows_.empty()) return 0;
  selected_ = 0;
  // The match compares the row's prefix without regard to case. When nothing matches, row 0 stays
  // selected; there is no nearest-row fallback here.
  const std::string wanted = toUpper(requested);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (toUpper(std::string_view(rows_[i].text).substr(0, wanted.size())) == wanted) {
      selected_ = static_cast<int>(i);
      break;
    }
  }
  return static_cast<int>(rows_.size());
}

bool TabularListing::showNext() { return isIcd() ? stepIcd(true) : stepProcedure(true); }

bool TabularListing::showPrevious() { return isIcd() ? stepIcd(false) : stepProcedure(false); }

bool TabularListing::stepProcedure(bool next) {
  // Steps from current_, which fillProcedure set to the section's first code.
  if (!g_index || current_.empty()) return false;
  const PackedCode code = PackedCode::FromText(current_);
  if (code.CodeType() != CT_CPT && code.CodeType() != CT_HCPCS) return false;
  g_index->SelectTabular(code);  // the ranges are those of the selected set
  std::string first, last;
  const bool found = next ? g_index->TabularNextRange(current_, &first, &last)
                          : g_index->TabularPreviousRange(current_, &first, &last);
  if (!found) return false;
  // The listing is copied before showCode clears it and put back when the neighbouring range lists
  // no rows, so a failed step leaves the rows unchanged.
  auto saved = *this;
  if (showCode(first) > 0) return true;
  *this = std::move(saved);
  return false;
}

bool TabularListing::showIfPresent(const std::string& candidate) {
  // ICD-10-CM candidates are parsed with FromTextAs(…, 16) so that a text such as V15 is not read
  // as ICD-9-CM. A V candidate is then shown with a trailing '#', the form that marks it as
  // ICD-10-CM text.
  const bool icd10 = codeType_ == CT_ICD10CM;
  const PackedCode code = icd10 ? PackedCode::FromTextAs(candidate, 16) : PackedCode::FromText(candidate);
  // codeExists filters candidates first, so absent categories never reach showCode.
  if (!Keslib::codeExists(code)) return false;
  return showCode(icd10 && candidate[0] == 'V' ? candidate + "#" : candidate) > 0;
}

// Candidates that are not in the book are skipped; the walk is bounded by one full cycle.
bool TabularListing::stepIcd(bool next) {
  if (!g_index) return false;
  const bool icd10 = codeType_ == CT_ICD10CM;
  // The walk starts from the code of the listing's first row.
  const PackedCode first = codeAtLine(0);
  std::string candidate = first.IsValid() ? first.ToText() : std::string();
  // Two-digit procedure formatting applies only when that code is ICD-9 Vol. 3.
  const bool procedure = first.CodeType() == CT_ICD9_VOL3;
  auto saved = *this;
  for (int tries = 0; tries < kMaxIcdCandidates; ++tries) {
    std::string following =
        icd10 ? nextIcd10Candidate(candidate, next) : nextIcd9Candidate(candidate, next, procedure);
    if (following == candidate) break;  // no further category in this direction
    candidate = std::move(following);
    // A candidate that exists but lists no rows does not end the walk; after kMaxIcdCandidates
    // tries the old listing is restored.
    if (showIfPresent(candidate)) return true;
  }
  *this = std::move(saved);
  return false;
}

PackedCode TabularListing::codeAtLine(int row) const {
  // Out-of-range rows give the invalid code.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  if (!isIcd()) {
    // Procedure rows carry their code as the leading token; a whole "No codes were found" row has
    // none.
    if (rows_[size_t(row)].whole) return {};
    return PackedCode::FromText(leadingToken(rows_[size_t(row)].text));
  }
  // An ICD row that does not start with a code reference takes the code of the nearest row above
  // that does; if none does, the result is invalid.
  for (int r = row; r >= 0; --r) {
    const std::string& text = rows_[size_t(r)].text;
    if (findCodeReference(text) != 0) continue;
    const std::string token = leadingToken(text);
    return codeType_ == CT_ICD10CM ? PackedCode::FromTextAs(token, 16) : PackedCode::FromText(token);
  }
  return {};
}

std::string TabularListing::lineText(int row, bool description) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const TabularRow& r = rows_[size_t(row)];
  // Procedure rows skip the code and the blank after it (six characters) unless the row is whole.
  // An ICD row starting with its own code gives that code's description when asked; any other row
  // gives its joined words.
  std::string text;
  if (!isIcd())
    text = r.whole ? joinedWords(r.text) : joinedWords(std::string_view(r.text).substr(std::min<size_t>(6, r.text.size())));
  else if (description && findCodeReference(r.text) == 0)
    text = GetDescription(codeAtLine(row));
  else
    text = joinedWords(r.text);
  // The text is cut at the first tab, then to kMaxCopyText characters.
  text = text.substr(0, text.find('\t'));
  if (text.size() > kMaxCopyText) text.resize(kMaxCopyText);
  return text;
}

int findCodeReference(std::string_view text) {
  bool skipped = false;
  // Start positions are tried while three characters remain, so shorter text gives -1. A leading
  // upper-case letter or '(' before the digits is counted into the result: "(250.1)" and "V12"
  // both give 0.
  for (size_t pos = 0; pos + 3 <= text.size(); ++pos) {
    size_t p = pos;
    if (isUpper(text[p]) || text[p] == '(') {
      ++p;
      skipped = true;
    }
    if (referenceAt(text, p)) return static_cast<int>(p) - (skipped ? 1 : 0);
  }
  return -1;
}

// Each span runs from a reference to just past the next ')', or to the row's end when only a '('
// follows. A reference with neither after it is skipped by one character.
std::vector<std::pair<size_t, size_t>> referenceSpans(std::string_view row, bool firstDisplayRow) {
  std::vector<std::pair<size_t, size_t>> spans;
  size_t from = 0;
  while (from < row.size()) {
    const int found = findCodeReference(row.substr(from));
    if (found < 0) break;
    const size_t start = from + size_t(found);
    // Only a reference at position 0 of the first display row is taken as the row's own code;
    // scanning then resumes at the first blank or tab, or ends when there is none.
    if (firstDisplayRow && start == 0) {  // the row's own code
      from = std::min(row.find_first_of(" \t"), row.size());
      continue;
    }
    const size_t close = row.find(')', start);
    size_t end;
    if (close != std::string_view::npos) end = close + 1;
    else if (row.find('(', start) != std::string_view::npos) end = row.size();
    else {
      from = start + 1;
      continue;
    }
    spans.emplace_back(start, end);
    from = end;
  }
  return spans;
}

std::string pickReferenceAt(std::string_view text, size_t at, bool icd10) {
  auto isEdge = [](char c) { return c == '\n' || c == '(' || c == ')' || c == ','; };
  // A position on a newline, parenthesis or comma, or past the end, picks nothing.
  if (at >= text.size() || isEdge(text[at])) return {};
  size_t left = at, right = at;
  while (left > 0 && !isEdge(text[left - 1])) --left;
  while (right < text.size() && !isEdge(text[right])) ++right;
  std::string_view token = text.substr(left, right - left);
  while (!token.empty() && (token.front() == ' ' || token.front() == '\t')) token.remove_prefix(1);
  token = token.substr(0, token.find_first_of(" \t"));
  // The piece between edges is trimmed to its first blank-separated word, then cut at a hyphen.
  // "(E08.3211-E08.3219)" clicked inside gives "E08.3211".
  token = token.substr(0, token.find('-'));
  if (token.empty() || token.size() > kMaxCodeToken) return {};
  const PackedCode code = icd10 ? PackedCode::FromTextAs(token, 16) : PackedCode::FromText(token);
  if (!code.IsValid()) return {};
  std::string picked(token);
  // An ICD-10-CM V code gets '#' appended, as showIfPresent does for candidates.
  if (icd10 && picked[0] == 'V') picked += '#';
  return picked;
}

// Greedy wrap by measured width: each word goes on the current row if the row plus a space plus
// the word fits. A wider word starts a row of its own and is never split.
std::vector<std::string> wrapText(std::string_view text, int width, const MeasureText& measure, int maxRows) {
  std::vector<std::string> rows;
  std::string row;
  int rowWidth = 0;
  const int space = measure(" ");
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    const std::string_view word = text.substr(pos, end - pos);
    // Skipping one separator per word means runs of blanks produce empty words, which are ignored
    // below.
    pos = end + 1;
    if (word.empty()) continue;
    const int w = measure(word);
    if (row.empty()) {
      row = word;
      rowWidth = w;
    } else if (rowWidth + space + w <= width) {
      row += ' ';
      row += word;
      rowWidth += space + w;
    } else {
      rows.push_back(std::move(row));
      row = word;
      rowWidth = w;
    }
  }
  // An empty text still yields one empty row; maxRows above 0 drops later rows without any mark.
  if (!row.empty() || rows.empty()) rows.push_back(std::move(row));
  if (maxRows > 0 && rows.size() > size_t(maxRows)) rows.resize(size_t(maxRows));
  return rows;
}

int rowTextMargin(uint32_t codeType, int indent, int codeColumnWidth) {
  // ICD-9 rows start at 30 plus 5 per indent level, ICD-10-CM rows at 40 plus 8, and other rows 32
  // past the code column: indent 2 in ICD-10-CM gives 56.
  if (isIcd9(codeType)) return 30 + 5 * indent;
  if (codeType == CT_ICD10CM) return 40 + 8 * indent;
  return 32 + codeColumnWidth;
}

std::vector<HeadingEntry> sectionHeadings(const PackedCode& code) {
  if (!g_index || !code.IsValid()) return {};
  // Selecting here replaces the store's current selection, so a listing read before this call must
  // not rely on it afterwards.
  g_index->SelectTabular(code);
  return selectedSectionHeadings();
}

std::vector<HeadingEntry> selectedSectionHeadings() {
  std::vector<HeadingEntry> entries;
  if (!g_index) return entries;
  const int count = g_index->TabularHeaderLineCount();
  for (int i = 0; i < count; ++i) {
    const std::string* line = g_index->TabularHeaderLine(i);
    if (!line) continue;
    // Each heading is the text after the line's last tab. Lines without a tab are skipped, but
    // numbers follow store lines from 1, so a skipped line leaves a gap.
    const size_t tab = line->rfind('\t');
    if (tab == std::string::npos) continue;
    std::string text = line->substr(tab + 1);
    trimTrailing(text);
    entries.push_back({std::move(text), i + 1});
  }
  return entries;
}

std::string copyTextOfRow(const TabularListing& listing, int row) {
  const PackedCode code = listing.codeAtLine(row);
  if (!code.IsValid()) return {};
  // The settings file's copy length is the preference for the time of the copy.
  writePreference(keys::kPreferenceCopyOption, readSetting(keys::kCopyLengthSetting));
  std::string text = code.ToText();
  // With option 0, length 1 or 2 appends a tab and the code's description, and any other length
  // appends a tab and the row's lineText; any other option copies the code alone.
  const int option = readPreference(keys::kPreferenceOption);
  const int length = readPreference(keys::kPreferenceLength);
  if (option == 0 && (length == 1 || length == 2)) text += "\t" + GetDescription(code);
  else if (option == 0) text += "\t" + listing.lineText(row, true);
  // The copy option goes back to 0 after every copy that reaches this point; an invalid code
  // returns earlier without touching it.
  writePreference(keys::kPreferenceCopyOption, 0);
  return text;
}

}  // namespace kes::display
