#include "rtf_paragraphs.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "codes/code_page.h"
#include "io/text.h"
#include "io/zip_reader.h"

namespace kesdata {
namespace {

// Groups whose content is not document text.
constexpr std::array<std::string_view, 30> kDestinations = {
    "fonttbl",   "colortbl",  "stylesheet", "info",       "pict",
    "header",    "headerl",   "headerr",    "headerf",    "footer",
    "footerl",   "footerr",   "footerf",    "listtable",  "listoverridetable",
    "rsidtbl",   "generator", "xmlnstbl",   "themedata",  "colorschememapping",
    "latentstyles", "datastore", "revtbl",  "pntext",     "pntxta",
    "pntxtb",    "fldinst",   "object",     "filetbl",    "footnote",
};

// A linear search of the 30 destination names.
bool isDestination(std::string_view word) {
  return std::find(kDestinations.begin(), kDestinations.end(), word) != kDestinations.end();
}

// Returns -1 for a non-hex character so the caller can drop a malformed \' escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Copied onto stack_ at each '{' and restored at the matching '}'.
struct GroupState {
  int style = 0;
  bool skip = false;    // inside a destination that holds no document text
  bool hidden = false;  // \v hidden text
  int unicodeSkip = 1;  // \ucN: fallback characters after each \uN
};

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view rtf) : in_(rtf) {}

  std::vector<RtfParagraph> run() {
    while (pos_ < in_.size()) {
      char c = in_[pos_++];
      switch (c) {
        case '{':
          // continue skips the reset at the bottom of the loop, so groupStart_ stays true for
          // exactly the next token. That is why \* and destination words only count when they open
          // a group.
          stack_.push_back(state_);
          groupStart_ = true;
          continue;
        case '}':
          // A stray '}' with nothing on the stack is ignored and the current state stays.
          if (!stack_.empty()) {
            state_ = stack_.back();
            stack_.pop_back();
          }
          break;
        case '\\':
          controlWord();
          break;
        // Bare CR and LF are not text in RTF. Only a backslash before them ends a paragraph.
        case '\r':
        case '\n':
          break;
        default:
          text(static_cast<unsigned char>(c));
          break;
      }
      groupStart_ = false;
    }
    // Flushes trailing text that has no final \par, as in "{\rtf1\s4 tail".
    endParagraph();
    return std::move(out_);
  }

 private:
  void text(unsigned char c) {
    if (fallbackLeft_ > 0) {
      --fallbackLeft_;
      return;
    }
    if (state_.skip || state_.hidden) return;
    // appendDataByte decides how the byte lands in the data text. The tests show \'92 turning into
    // an apostrophe.
    appendDataByte(current_, c);
  }

  // Inserts literal text without going through appendDataByte, and cancels any pending fallback.
  void raw(std::string_view s) {
    fallbackLeft_ = 0;
    if (!state_.skip && !state_.hidden) current_ += s;
  }

  void endParagraph() {
    fallbackLeft_ = 0;
    // Paragraphs with no text are dropped, and current_ is cleared after the move so it can be
    // reused.
    if (!current_.empty()) out_.push_back({state_.style, std::move(current_)});
    current_.clear();
  }

  void controlWord() {
    // Read at entry: it is true only when this backslash directly follows '{'.
    bool atGroupStart = groupStart_;
    // A lone backslash at the end of input produces nothing.
    if (pos_ >= in_.size()) return;
    char c = in_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      controlSymbol(c, atGroupStart);
      return;
    }
    size_t start = pos_;
    // The word is capped at 32 letters. Any further letters are read on later passes as ordinary
    // text.
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) &&
           pos_ - start < 32)
      ++pos_;
    std::string_view word = in_.substr(start, pos_ - start);
    bool hasParam = false;
    bool negative = false;
    long param = 0;
    if (pos_ < in_.size() && in_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
      hasParam = true;
      // The parameter stops growing once it passes 10^9, so "\s99999999999999999" saturates
      // instead of overflowing. The remaining digits are still consumed.
      if (param < 1000000000) param = param * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    // A '-' with no digits leaves the parameter at 0 and hasParam false.
    if (negative) param = -param;
    // Only one delimiting space is eaten: "\b0  two" keeps one blank, giving "bold two".
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    apply(word, hasParam, param, atGroupStart);
  }

  void controlSymbol(char c, bool atGroupStart) {
    switch (c) {
      case '\'': {
        // A truncated \' escape jumps to the end of input, so nothing past it is read.
        if (pos_ + 2 > in_.size()) {
          pos_ = in_.size();
          return;
        }
        int hi = hexValue(in_[pos_]), lo = hexValue(in_[pos_ + 1]);
        pos_ += 2;
        // Invalid hex digits, as in \'zz, still consume two characters but add no byte.
        if (hi >= 0 && lo >= 0) text(static_cast<unsigned char>(hi * 16 + lo));
        return;
      }
      case '*':
        // \* only marks a group as skipped when it comes first in that group. Anywhere else it is
        // ignored.
        if (atGroupStart) state_.skip = true;
        return;
      case '\\': case '{': case '}':
        // Escaped braces and backslashes go through text(), so fallback counting and hidden or
        // skipped state still apply to them.
        text(static_cast<unsigned char>(c));
        return;
      case '~':
        raw(" ");
        return;
      case '_':
        raw("-");
        return;
      // Backslash followed by a newline ends the paragraph, just as \par does.
      case '\r': case '\n':
        endParagraph();
        return;
      default:  // \- optional hyphen and the other symbols print nothing
        return;
    }
  }

  void apply(std::string_view word, bool hasParam, long param, bool atGroupStart) {
    // \row also ends a paragraph, and \cell gives a tab, so a table row reads as one tab-separated
    // paragraph.
    if (word == "par" || word == "row") {
      endParagraph();
    } else if (word == "pard") {
      // \pard resets only the style, and \plain resets only hidden text. Neither touches the
      // other.
      state_.style = 0;
    } else if (word == "s") {
      state_.style = hasParam ? static_cast<int>(param) : 0;
    } else if (word == "plain") {
      state_.hidden = false;
    } else if (word == "v") {
      // \v and \v1 hide text, and \v0 shows it again.
      state_.hidden = !hasParam || param != 0;
    } else if (word == "tab" || word == "cell") {
      raw("\t");
    } else if (word == "line") {
      raw("\n");
    } else if (word == "emdash" || word == "endash") {
      raw("-");
    } else if (word == "lquote" || word == "rquote") {
      raw("'");
    } else if (word == "ldblquote" || word == "rdblquote") {
      raw("\"");
    } else if (word == "bullet") {
      raw("*");
    } else if (word == "uc") {
      state_.unicodeSkip = hasParam ? static_cast<int>(std::clamp(param, 0L, 8L)) : 1;
    } else if (word == "u" && hasParam) {
      long cp = param < 0 ? param + 65536 : param;
      fallbackLeft_ = 0;
      if (!state_.skip && !state_.hidden)
        appendDataByte(current_, static_cast<unsigned char>(kes::codePointToCp1252(static_cast<char32_t>(cp))));
      fallbackLeft_ = state_.unicodeSkip;
    } else if (word == "bin" && hasParam) {
      size_t n = param > 0 ? static_cast<size_t>(param) : 0;
      // \binN skips N raw bytes, clamped to the end of input, so "\bin999 ab" stops cleanly. A
      // negative N skips nothing.
      pos_ += std::min(n, in_.size() - pos_);
    } else if (atGroupStart && isDestination(word)) {
      state_.skip = true;
    }
  }

  std::string_view in_;
  size_t pos_ = 0;
  bool groupStart_ = false;
  // Not part of GroupState, so it is neither saved nor restored by braces.
  int fallbackLeft_ = 0;
  GroupState state_;
  std::vector<GroupState> stack_;
  std::string current_;
  std::vector<RtfParagraph> out_;
};

}  // namespace

std::vector<RtfParagraph> readRtfParagraphs(std::string_view rtf) { return Tokenizer(rtf).run(); }

std::string readZipMember(const std::filesystem::path& zip, std::string_view nameSuffix) {
  ZipEntry entry = readZipEntry(zip, nameSuffix);
  // Every failure yields an empty string, so a missing member cannot be told apart from an empty
  // one.
  return entry.ok ? std::move(entry.data) : std::string();
}

}  // namespace kesdata
