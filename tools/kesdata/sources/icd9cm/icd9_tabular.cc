#include "sources/icd9cm/icd9_tabular.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace kesdata {
namespace {

using kes::store::Heading;
using kes::store::ListingLine;
using kes::store::Section;
using kes::store::TextRecord;

// Paragraph styles of the release: the chapter and section headings, and the styles of
// inclusion terms (lines listed under a code that never continue an Includes, Excludes or
// instruction note). Counted once over the two release files.
constexpr int kVolumeTitleStyle = 15;
constexpr int kChapterStyle = 16;
constexpr int kSectionStyle = 17;
const std::set<int> kDiagnosisTermStyles = {39, 40, 59, 60, 61, 77, 78};
const std::set<int> kProcedureTermStyles = {54, 75};
// Styles of note paragraphs ("The terms "condyle," ... indicate the portion of the bone"): a
// note, never an item of the Includes or Excludes block before it.
const std::set<int> kDiagnosisNoteStyles = {42, 43, 63, 87};

// A text record holds at most 1999 characters with its flags byte.
constexpr size_t kMaxLineBytes = 1990;

// Header lines: a section's block starts with a flags byte below 0xC0 and goes on with
// bytes of 0xC0 or more; the second flags byte is empty.
constexpr char kHeaderStart = '\x80';
constexpr char kHeaderFlags = '\xC0';
constexpr char kHeaderIncludes = '\xD0';
constexpr char kHeaderExcludes = '\xE0';
constexpr char kNoSecondFlags = '\xFF';

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool containsNoCase(std::string_view text, std::string_view word) {
  for (size_t i = 0; i + word.size() <= text.size(); ++i)
    if (startsWithNoCase(text.substr(i), word)) return true;
  return false;
}

// Tabs and line breaks become blanks, runs of blanks one blank, no blanks at the ends.
std::string cleanText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start <= text.size();) {
    size_t br = text.find('\n', start);
    if (br == std::string_view::npos) br = text.size();
    lines.push_back(text.substr(start, br - start));
    start = br + 1;
  }
  return lines;
}

bool isInstruction(std::string_view text) {
  return startsWithNoCase(text, "Use additional") || startsWithNoCase(text, "Code first") ||
         startsWithNoCase(text, "Code also") || startsWithNoCase(text, "Code, if applicable");
}

// "3.\tMorphology [Histology]": a numbered heading among a chapter's notes.
bool isNumberedHeading(std::string_view text) {
  size_t dot = text.find(".\t");
  return dot != std::string_view::npos && dot > 0 && dot <= 2 &&
         std::all_of(text.begin(), text.begin() + static_cast<long>(dot), isDigit);
}

// "140-195\tMalignant neoplasms ...": an item of a list of category groups.
bool isGroupItem(std::string_view text) {
  size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return false;
  std::string_view head = text.substr(0, tab);
  while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
  size_t dash = head.find('-');
  auto digits = [](std::string_view d) {
    return d.size() >= 2 && d.size() <= 3 && std::all_of(d.begin(), d.end(), isDigit);
  };
  return dash != std::string_view::npos && digits(head.substr(0, dash)) && digits(head.substr(dash + 1));
}

// The code of a code line ("250.01\tDiabetes ..."), or nothing.
std::optional<std::pair<std::string, int>> codeOfLine(std::string_view text, Icd9Volume volume) {
  size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  std::string_view code = text.substr(0, tab);
  while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
  size_t head;
  size_t first = 0;
  size_t maxTail = 2;
  if (volume == Icd9Volume::kProcedures) {
    head = 2;
  } else if (!code.empty() && code[0] == 'E') {
    head = 4, first = 1, maxTail = 1;
  } else if (!code.empty() && code[0] == 'V') {
    head = 3, first = 1;
  } else {
    head = 3;
  }
  if (code.size() < head) return std::nullopt;
  for (size_t i = first; i < head; ++i)
    if (!isDigit(code[i])) return std::nullopt;
  if (code.size() == head) return std::make_pair(std::string(code), 0);
  std::string_view tail = code.substr(head + 1);
  if (code[head] != '.' || tail.empty() || tail.size() > maxTail ||
      !std::all_of(tail.begin(), tail.end(), isDigit))
    return std::nullopt;
  return std::make_pair(std::string(code), static_cast<int>(tail.size()));
}

// "PLACE OF OCCURRENCE (E849)" -> "Place of occurrence".
std::string sentenceCase(std::string_view heading) {
  std::string out = cleanText(heading.substr(0, heading.rfind('(')));
  for (size_t i = 1; i < out.size(); ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  return out;
}

// "(001-009)" or "(042)" at the end of a heading: the first and last category.
struct CodeRange {
  std::string low, high;
  bool contains(const CodeRange& other) const {
    return !low.empty() && low <= other.low && other.high <= high;
  }
};

CodeRange rangeOfHeading(std::string_view text) {
  size_t open = text.rfind('(');
  size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
  std::string inner = cleanText(text.substr(open + 1, close - open - 1));
  inner.erase(std::remove(inner.begin(), inner.end(), ' '), inner.end());
  size_t dash = inner.find('-');
  if (dash == std::string::npos) return {inner, inner};
  return {inner.substr(0, dash), inner.substr(dash + 1)};
}

bool isValidDigitsNote(std::string_view text) {
  if (text.size() < 3 || text.front() != '[' || text.back() != ']') return false;
  return std::all_of(text.begin() + 1, text.end() - 1,
                     [](char c) { return isDigit(c) || c == ',' || c == '-' || c == ' '; });
}

enum class Mode { kNone, kIncludes, kExcludes, kNote, kInstruction, kFourthDigit, kFifthDigit };

// The depth of a note line that stands at its code's own indentation.
constexpr int kAtCode = -1;

// A note that stands above the categories of a chapter or section.
struct SectionNote {
  uint8_t kind;
  std::string text;
  int depth;
};

class TabularParser {
 public:
  explicit TabularParser(Icd9Volume volume)
      : volume_(volume),
        termStyles_(volume == Icd9Volume::kProcedures ? kProcedureTermStyles : kDiagnosisTermStyles) {}

  Icd9Tabular run(const std::vector<RtfParagraph>& paragraphs) {
    for (const auto& p : paragraphs) paragraph(p);
    return std::move(out_);
  }

 private:
  struct Level {
    std::string title;
    CodeRange range;
    std::vector<SectionNote> notes;
  };

  void paragraph(const RtfParagraph& p) {
    std::string_view raw = p.text;
    while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
    if (raw.empty()) return;
    // A list of category groups ("140-195\tMalignant neoplasms ...") names single categories
    // the way code lines do ("199\tMalignant neoplasms, without specification of site"):
    // those are items of the list, not codes.
    if (isGroupItem(raw)) listStyle_ = p.style;
    else if (p.style != listStyle_) listStyle_ = -1;
    if (p.style == kChapterStyle || p.style == kVolumeTitleStyle) {
      CodeRange range = rangeOfHeading(raw);
      if (p.style == kVolumeTitleStyle && range.low.empty()) return;  // a volume title
      chapter(cleanText(raw), range);
      return;
    }
    if (p.style == kSectionStyle) {
      section(cleanText(raw), rangeOfHeading(raw));
      return;
    }
    if (auto code = codeOfLine(raw, volume_); code && listStyle_ < 0) {
      // A line break in a code line starts an inclusion term ("518.84\tAcute and chronic
      // respiratory failure\nAcute on chronic respiratory failure").
      std::string_view text = raw.substr(raw.find('\t') + 1);
      size_t br = text.find('\n');
      codeLine(code->first, code->second, cleanText(text.substr(0, br)));
      if (br != std::string_view::npos) noteLine(p.style, text.substr(br + 1));
      return;
    }
    if (isTable(raw)) {
      tableLines(raw);
      return;
    }
    noteLine(p.style, raw);  // one note, whatever soft line breaks it holds
  }

  // A table drawn with bars and dashes in a fixed-width font (the levels of visual
  // impairment after 369.9): its rows keep their blanks, so that the columns line up.
  static bool isTable(std::string_view raw) {
    size_t rows = 0;
    for (std::string_view line : splitLines(raw))
      if (line.find('|') != std::string_view::npos) ++rows;
    return rows >= 3;
  }

  void tableLines(std::string_view raw) {
    for (std::string_view line : splitLines(raw)) {
      std::string row;
      for (char c : line) row += c == '\t' ? ' ' : c;
      bool drawn = row.find('|') != std::string::npos || row.find_first_not_of("- ") == std::string::npos;
      if (!drawn) row = cleanText(row);  // the notes under the table
      while (!row.empty() && row.back() == ' ') row.pop_back();
      if (!row.empty()) emit(kOtherLine, row, kAtCode);
    }
  }

  void chapter(std::string title, CodeRange range) {
    digitList_ = Mode::kNone;
    chapter_ = {std::move(title), std::move(range), {}};
    parent_.reset();
    section_.reset();
    sectionOpen_ = false;
    heading_ = -1;
    mode_ = Mode::kNone;
  }

  void section(std::string title, CodeRange range) {
    Level next{std::move(title), std::move(range), {}};
    if (section_ && !sectionOpen_) {
      parent_ = std::move(section_);  // a heading over sub-sections
    } else if (parent_ && !parent_->range.contains(next.range)) {
      parent_.reset();
    }
    section_ = std::move(next);
    digitList_ = Mode::kNone;
    sectionOpen_ = false;
    heading_ = -1;
    mode_ = Mode::kNone;
  }

  // The section's range record and header lines, made when its first category appears.
  // Each heading (chapter, enclosing section, section) is followed by its own notes, as the
  // book prints them.
  void openSection() {
    Section s;
    std::vector<const Level*> levels = {&chapter_};
    if (parent_) levels.push_back(&*parent_);
    if (section_) levels.push_back(&*section_);
    std::vector<std::string> noteLines;
    int tabs = 0;
    for (const Level* level : levels) {
      if (!level->title.empty()) {
        ++tabs;
        char flags = s.headerLines.empty() ? kHeaderStart : kHeaderFlags;
        s.headerLines.push_back({0, 0, std::string{flags, kNoSecondFlags} + std::string(tabs, '\t') + level->title});
      }
      Mode runMode = Mode::kNone;
      for (const auto& note : level->notes) {
        char flags = note.kind == kIncludesLine   ? kHeaderIncludes
                     : note.kind == kExcludesLine ? kHeaderExcludes
                                                  : kHeaderFlags;
        std::string indent(2 * note.depth, ' ');
        // Includes and Excludes items stand under their heading, the notes after them apart.
        bool item = note.kind == kIncludesLine || note.kind == kExcludesLine;
        s.headerLines.push_back({0, 0, std::string{flags, kNoSecondFlags} + (item ? "  " : "") + indent + note.text});
        Mode mode = note.kind == kIncludesLine   ? Mode::kIncludes
                    : note.kind == kExcludesLine ? Mode::kExcludes
                                                 : Mode::kNone;
        std::string label;
        if (mode != runMode && mode == Mode::kIncludes) label = "Includes: ";
        if (mode != runMode && mode == Mode::kExcludes) label = "Excludes: ";
        runMode = mode;
        noteLines.push_back((label.empty() ? indent : label) + note.text + "\r\n");
      }
    }
    out_.set.sections.push_back(std::move(s));
    sectionNoteLines_ = std::move(noteLines);
    sectionOpen_ = true;
  }

  void codeLine(const std::string& code, int depth, std::string description) {
    mode_ = Mode::kNone;
    digitList_ = Mode::kNone;
    colonStyles_.clear();
    std::string category = code.substr(0, code.find('.'));
    if (depth > 0 && category != category_ && section_ && !sectionOpen_) {
      // A section that lists its only category's subdivisions without the category line
      // ("PLACE OF OCCURRENCE (E849)"): the section title names the category.
      codeLine(category, 0, sentenceCase(section_->title));
    }
    if (depth == 0) {
      category_ = code;
      if (!sectionOpen_) openSection();
      Section& s = out_.set.sections.back();
      std::string lineCode = icd9LineCode(code, volume_);
      if (s.firstCode.empty()) s.firstCode = lineCode;
      s.lastCode = lineCode;
      out_.set.headings.push_back({icd9CategoryKey(code, volume_), 0, {}});
      heading_ = static_cast<int>(out_.set.headings.size()) - 1;
      if (!sectionNoteLines_.empty()) out_.sectionNotes[code] = sectionNoteLines_;
    } else if (heading_ < 0) {
      return;  // a subdivision outside any category: nothing to hang it on
    }
    codeDepth_ = depth;
    owner_ = icd9LineCode(code, volume_);
    add(kCodeLine, std::string(2 * depth, ' ') + "\t" + code + "\t" + description);
    out_.codes.push_back({code, std::move(description), depth});
  }

  void noteLine(int style, std::string_view raw) {
    std::string text = cleanText(raw);
    if (text.empty() || text.find_first_not_of("-|/ ") == std::string::npos) return;  // rules
    auto label = [&](std::string_view word) {
      if (!startsWithNoCase(text, word)) return false;
      size_t rest = word.size();
      if (rest < text.size() && text[rest] != ':' && text[rest] != ' ') return false;
      while (rest < text.size() && (text[rest] == ':' || text[rest] == ' ')) ++rest;
      text.erase(0, rest);
      return true;
    };
    uint8_t kind;
    size_t tab = raw.find('\t');
    std::string_view head = raw.substr(0, tab);
    bool digitItem = tab != std::string_view::npos && !head.empty() && head.size() <= 2 &&
                     std::all_of(head.begin(), head.end(), isDigit);
    if (digitItem && digitList_ != Mode::kNone) {
      // Items of a digit list resume it after an instruction note inside the list.
      mode_ = digitList_;
      emit(mode_ == Mode::kFourthDigit ? kFourthDigitNote : kFifthDigitNote,
           "[" + std::string(head) + "] " + cleanText(raw.substr(tab + 1)), 0);
      return;
    }
    if (label("Includes")) {
      mode_ = Mode::kIncludes;
      kind = kIncludesLine;
      colonStyles_.clear();
    } else if (label("Excludes")) {
      mode_ = Mode::kExcludes;
      kind = kExcludesLine;
      colonStyles_.clear();
    } else if (isValidDigitsNote(text)) {
      mode_ = Mode::kNone;
      emit(kValidDigitsNote, text, 0);
      return;
    } else if ((containsNoCase(text, "fifth-digit") || containsNoCase(text, "fifth digit") ||
                containsNoCase(text, "fourth-digit") || containsNoCase(text, "fourth digit")) &&
               containsNoCase(text, "follow")) {
      bool fourth = containsNoCase(text, "fourth");
      mode_ = fourth ? Mode::kFourthDigit : Mode::kFifthDigit;
      digitList_ = mode_;
      emit(fourth ? kFourthDigitNote : kFifthDigitNote, text, 0);
      return;
    } else if (startsWithNoCase(text, "Note") ||
               (!isInstruction(text) && volume_ == Icd9Volume::kDiagnoses && kDiagnosisNoteStyles.count(style))) {
      // A note speaks of the whole code: it stands at the code's own indentation, where it
      // cannot read as an item of the Includes or Excludes block before it.
      mode_ = Mode::kNote;
      colonStyles_.clear();
      emit(kOtherLine, text, kAtCode);
      return;
    } else if (isInstruction(text)) {
      mode_ = Mode::kInstruction;
      kind = kOtherLine;
      colonStyles_.clear();
    } else if (mode_ == Mode::kFourthDigit || mode_ == Mode::kFifthDigit) {
      emit(kOtherLine, text, 3);  // a term listed under one of the digits
      return;
    } else if (mode_ == Mode::kNote && !termStyles_.count(style)) {
      emit(kOtherLine, text, kAtCode);
      return;
    } else if (mode_ != Mode::kNone && !termStyles_.count(style)) {
      kind = mode_ == Mode::kIncludes   ? kIncludesLine
             : mode_ == Mode::kExcludes ? kExcludesLine
                                        : kOtherLine;
    } else {
      if (mode_ != Mode::kNone) colonStyles_.clear();  // the note ended: back to the terms
      mode_ = Mode::kNone;
      kind = kOtherLine;
    }
    if (text.empty()) return;  // a bare "Includes:" label: its items follow
    // A line in the style of an open "...:" line closes it and the ones opened after it; a
    // numbered heading of a chapter's notes ("3.\tMorphology") closes them all.
    colonStyles_.erase(std::find(colonStyles_.begin(), colonStyles_.end(), style), colonStyles_.end());
    if (isNumberedHeading(raw)) colonStyles_.clear();
    int depth = static_cast<int>(colonStyles_.size());
    emit(kind, text, depth);
    if (text.back() == ':') colonStyles_.push_back(style);
  }

  // A note in the listing, or above the categories when no category has started yet.
  void emit(uint8_t kind, const std::string& text, int depth) {
    if (heading_ < 0) {
      Level* level = section_ ? &*section_ : &chapter_;
      level->notes.push_back({kind, text, std::max(depth, 0)});
      return;
    }
    std::string line;
    switch (kind) {
      case kValidDigitsNote:
        line = "\t" + text;  // second byte "[": shown as a bracketed side note
        break;
      case kFourthDigitNote:
      case kFifthDigitNote:
        // Third byte "[": shown as a bracketed side note, its second byte a blank like the
        // first. The box stands at its category's indentation, out of any notes block.
        line = " \t" + (text.front() == '[' ? text : "[" + text + "]");
        break;
      default:
        line = std::string(2 * (depth == kAtCode ? codeDepth_ : codeDepth_ + 1 + depth), ' ') + "\t" + text;
        break;
    }
    add(kind, std::move(line));
  }

  void add(uint8_t kind, std::string text) {
    if (text.size() > kMaxLineBytes) text.resize(kMaxLineBytes);
    ListingLine line;
    line.code = owner_;
    line.kind = kind;
    line.text.text = std::move(text);
    out_.set.headings[heading_].lines.push_back(std::move(line));
  }

  Icd9Volume volume_;
  const std::set<int>& termStyles_;
  std::string category_;
  Icd9Tabular out_;
  Level chapter_;
  std::optional<Level> parent_, section_;
  bool sectionOpen_ = false;
  std::vector<std::string> sectionNoteLines_;
  int heading_ = -1;
  int codeDepth_ = 0;
  std::string owner_;
  Mode mode_ = Mode::kNone;
  Mode digitList_ = Mode::kNone;  // the digit list open since the last code line
  int listStyle_ = -1;            // style of the list of category groups being read, or -1
  std::vector<int> colonStyles_;  // styles of the open "...:" lines, for sub-item indentation
};

}  // namespace

std::string icd9LineCode(std::string_view code, Icd9Volume volume) {
  return (volume == Icd9Volume::kProcedures ? "/" : "") + std::string(code);
}

std::string icd9CategoryKey(std::string_view category, Icd9Volume volume) {
  std::string key = icd9LineCode(category, volume);
  if (key.size() < 5 && key.find('.') == std::string::npos) key += '.';
  return key;
}

Icd9Tabular parseIcd9Tabular(const std::vector<RtfParagraph>& paragraphs, Icd9Volume volume) {
  return TabularParser(volume).run(paragraphs);
}

}  // namespace kesdata
