#include "print/text_layout.h"

#include "print/print_data.h"

namespace kes::print {
namespace {

constexpr double kSlack = 1e-9;  // rounding of summed widths

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Builds the lines of one paragraph (no line breaks inside) of `text`.
class ParagraphBreaker {
 public:
  ParagraphBreaker(PrintSurface& surface, const TextStyle& style, std::string_view text,
                   double width, bool expandTabs, bool wrap, std::vector<TextLine>& out)
      : surface_(surface), style_(style), text_(text), width_(width), expandTabs_(expandTabs),
        wrap_(wrap), out_(out) {
    spaceWidth_ = surface.textWidth(style, " ");
    tabStop_ = 8 * surface.averageCharWidth(style);
  }

  void run(size_t begin, size_t end) {
    startLine(begin);
    size_t i = begin;
    while (i < end) {
      if (isSpace(text_[i])) {
        addSpace(text_[i]);
        ++i;
        continue;
      }
      size_t wordEnd = i;
      while (wordEnd < end && !isSpace(text_[wordEnd])) ++wordEnd;
      addWord(i, wordEnd);
      i = wordEnd;
    }
    finishLine();
  }

 private:
  void startLine(size_t begin) {
    line_ = TextLine{};
    line_.begin = begin;
    x_ = 0;
    hasWord_ = false;
    segment_ = LineSegment{};
  }

  void finishLine() {
    if (!segment_.text.empty()) line_.segments.push_back(std::move(segment_));
    out_.push_back(std::move(line_));
  }

  void addSpace(char c) {
    if (c == '\t' && expandTabs_ && tabStop_ > 0) {
      if (!segment_.text.empty()) line_.segments.push_back(std::move(segment_));
      x_ = (static_cast<long>(x_ / tabStop_ + kSlack) + 1) * tabStop_;
      segment_ = LineSegment{x_, {}};
      return;
    }
    if (segment_.text.empty()) segment_.x = x_;
    segment_.text += ' ';
    x_ += spaceWidth_;
  }

  void addWord(size_t begin, size_t end) {
    std::string_view word = text_.substr(begin, end - begin);
    double w = surface_.textWidth(style_, word);
    if (wrap_ && hasWord_ && x_ + w > width_ + kSlack) {
      // The blanks before the word end this line; the next line starts with the word.
      trimTrailingBlanks();
      finishLine();
      startLine(begin);
    }
    while (wrap_ && x_ + w > width_ + kSlack && word.size() > 1) {
      // Too wide even on a line of its own: take the characters that fit (at least one).
      size_t take = fittingPrefix(word, width_ - x_);
      append(word.substr(0, take), surface_.textWidth(style_, word.substr(0, take)));
      finishLine();
      begin += take;
      word.remove_prefix(take);
      startLine(begin);
      w = surface_.textWidth(style_, word);
    }
    append(word, w);
  }

  void append(std::string_view word, double w) {
    if (segment_.text.empty()) segment_.x = x_;
    segment_.text += word;
    x_ += w;
    line_.width = x_;
    hasWord_ = true;
  }

  void trimTrailingBlanks() {
    while (!segment_.text.empty() && segment_.text.back() == ' ') segment_.text.pop_back();
  }

  // A word too wide for its box breaks after the last slash or hyphen that fits ("Instruction/
  // Guideline"), else after the last character that fits.
  size_t fittingPrefix(std::string_view word, double room) {
    size_t take = 1;
    while (take < word.size() && surface_.textWidth(style_, word.substr(0, take + 1)) <= room + kSlack)
      ++take;
    if (take < word.size())
      if (size_t mark = word.substr(0, take).find_last_of("/-"); mark != std::string_view::npos) take = mark + 1;
    return take;
  }

  PrintSurface& surface_;
  const TextStyle& style_;
  std::string_view text_;
  double width_;
  bool expandTabs_, wrap_;
  std::vector<TextLine>& out_;
  double spaceWidth_ = 0, tabStop_ = 0;

  TextLine line_;
  LineSegment segment_;
  double x_ = 0;
  bool hasWord_ = false;
};

}  // namespace

std::vector<TextLine> layoutText(PrintSurface& surface, const TextStyle& style,
                                 std::string_view text, double width, int attributes) {
  const bool singleLine = (attributes & PA_SINGLE_LINE) != 0;
  const bool expandTabs = (attributes & PA_EXPAND_TABS) != 0;
  std::vector<TextLine> lines;
  if (singleLine) {
    // One line: line breaks show as blanks.
    std::string flat(text);
    for (char& c : flat)
      if (isLineBreak(c)) c = ' ';
    ParagraphBreaker(surface, style, flat, width, expandTabs, false, lines).run(0, flat.size());
    return lines;
  }
  ParagraphBreaker breaker(surface, style, text, width, expandTabs, true, lines);
  size_t begin = 0;
  while (true) {
    size_t end = begin;
    while (end < text.size() && !isLineBreak(text[end])) ++end;
    breaker.run(begin, end);
    if (end >= text.size()) break;
    // CR LF is one break; a lone CR or LF is one too.
    size_t next = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    if (next >= text.size()) break;  // a final line break adds no empty line
    begin = next;
  }
  return lines;
}

}  // namespace kes::print
