// One tabular file set (ch, i9 or i10): the section header lines and listing lines of a code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The two flag words that lead every text record of a tabular text file.
struct LineHeader {
  uint32_t w1 = 0;
  uint32_t w2 = 0;
  friend bool operator==(const LineHeader&, const LineHeader&) = default;
};

// "250" -> "250.", "01.2" -> "/01.2", "A00" -> "A00.": the code as the set's keys are written.
std::string normaliseTabularCode(std::string_view code);

class TabularFileSet {
 public:
  static constexpr int kMaxHeaderLines = 400;
  static constexpr int kMaxLines = 3500;
  static constexpr uint8_t kHeadingLineByte = 128;  // first byte of "Includes:"/"Excludes:" lines

  // Paths of the heading index (.sdx), range index, line index and text file; key length 5 (ch)
  // or 3 (ICD sets).
  TabularFileSet(std::string headingPath, std::string rangePath, std::string linePath,
                 std::string textPath, int keyLength);

  // Reads the section of `code` (discarding the previous one).
  void selectCode(std::string_view code);

  int lineCount() const { return static_cast<int>(lines_.size()); }
  const std::string* lineAt(int i) const;
  const LineHeader* lineHeader(int i) const;
  int headerLineCount() const { return static_cast<int>(headerLines_.size()); }
  const std::string* headerLineAt(int i) const;
  const std::string& currentCode() const { return current_; }

  // First and last code of the section after (before) the one holding `code`; false when no
  // section holds it.
  bool nextRange(std::string_view code, std::string* first, std::string* last);
  bool previousRange(std::string_view code, std::string* first, std::string* last);
  // The five-character heading key under which a CPT code is listed; false when the code is
  // itself a heading key or precedes every heading. The heading index lists CPT headings in
  // book order, which is not the order of their keys: a CPT code with a book sequence (from
  // g_codeSeq, or `sequence`) takes the heading of the greatest sequence not above its own.
  bool enclosingHeading(std::string_view code, std::string* key);
  bool enclosingHeading(std::string_view code, std::string* key, uint32_t sequence);

 private:
  struct Range {
    std::string first, last;
    int32_t textOffset, lowSeq, highSeq;
    char letter;  // trailing letter of the first code, 0 for none
  };
  struct HeadingRecord {
    std::string key;
    int32_t lineOffset, sequence;
    char letter;  // ch set: trailing letter of the key
  };
  struct TextLine {
    LineHeader header;
    std::string text;
  };

  void loadDirectories();
  int findSection(std::string_view code) const;
  bool neighbourRange(std::string_view code, int step, std::string* first, std::string* last);
  class TextReader;
  void readHeaderLines(TextReader& text, const Range& range);
  void readListingLines(TextReader& text, const Range* range);
  int findHeading(const Range* range) const;
  void addLine(const LineHeader& header, std::string text);

  std::string headingPath_, rangePath_, linePath_, textPath_;
  int keyLength_;
  bool loaded_ = false;
  std::vector<Range> ranges_;
  std::vector<HeadingRecord> headings_;

  std::string current_;
  bool currentIsCpt_ = false;
  std::vector<std::string> headerLines_;
  std::vector<std::string> lines_;
  std::vector<LineHeader> headers_;
};
