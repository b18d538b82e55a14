// Stored texts cut into report lines: only CR LF ends a line, empty lines are dropped, and each
// kind of text treats its tabs and first line in its own way.
#include <gtest/gtest.h>

#include "print/reference_reports.h"
#include "print/stored_text_lines.h"

namespace kes::print {
namespace {

using Lines = std::vector<std::string>;

TEST(StoredTextLines, RulesOfTheTextKinds) {
  struct Case {
    const char* name;
    std::string text;
    TextRule rule;
    Lines expected;
  };
  // In the first case, the empty line between two CR LFs is dropped, and "c\nd\re" stays one line
  // because neither LF nor CR ends a line on its own.
  const Case cases[] = {
      {"notes: tabs become fields, lone LF and CR stay", "a\tb\r\n\r\nc\nd\re\r\n", TextRule::Notes,
       {"a|b", "c\nd\re"}},
      {"notes: CR before CR LF stays", "x\r\r\ny", TextRule::Notes, {"x\r", "y"}},
      {"heading: first line ended by CR LF, its tab kept", "\r\nTitle\tx\r\nx\ty\r\nz", TextRule::FirstLineHeading,
       {"0|Title\tx", "x|y", "z"}},
      {"heading: a single unended line is no heading", "Only\tline", TextRule::FirstLineHeading, {"Only\tline"}},
      {"plain: tabs kept", "a\tb\r\n\r\n\r\nc", TextRule::Plain, {"a\tb", "c"}},
      {"empty", "", TextRule::Plain, {}},
  };
  for (const Case& c : cases) {
    Lines lines;
    appendStoredText(c.text, c.rule, lines);
    EXPECT_EQ(lines, c.expected) << c.name;
  }
}

TEST(StoredTextLines, PolicyTextsHeadedByTheirFirstLine) {
  // Two texts come first, then an empty text that ends the record, so "after the end" must not
  // print. "NoBlank" holds no blank, so its first line stays plain.
  constexpr char kRecord[] = "100-04 Claims\r\nbody one\r\n\0NoBlank\r\nmore\0\0after the end";
  Lines lines;
  // sizeof counts the array's own closing NUL, so minus one keeps the embedded NULs and the final
  // double NUL, but not that terminator.
  appendPolicyTexts(std::string_view(kRecord, sizeof kRecord - 1), lines);
  EXPECT_EQ(lines, (Lines{"0| 100-04 Claims", "body one", "NoBlank", "more"}));
}

TEST(PrimaryDescription, BrokenIntoLinesOfAtMost85Characters) {
  std::string words;
  while (words.size() < 200) words += "abcdefg ";
  // Twenty-five repeats of the 8-character "abcdefg " make exactly 200 characters, so this resize
  // cuts nothing.
  words.resize(200);
  const std::string wrapped = wrapPrimaryDescription(words);
  std::vector<std::string> pieces;
  for (size_t start = 0;;) {
    // Lines of the wrapped description are split at the CR LF tab between them; 3 is that
    // separator's length.
    const size_t end = wrapped.find("\r\n\t", start);
    pieces.push_back(wrapped.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 3;
  }
  ASSERT_EQ(pieces.size(), 3u);
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    EXPECT_LE(piece.size(), 85u);
    if (i + 1 < pieces.size()) {
      // Words plus their blank are 8 characters, so a break before the last blank that fits would
      // leave a piece shorter than 78.
      EXPECT_GE(piece.size(), 78u) << "broken at the last blank that fits";
    }
    // Rejoining with one blank per break must give back the input, so each break replaces exactly
    // one blank.
    joined += (joined.empty() ? "" : " ") + piece;
  }
  EXPECT_EQ(joined, words);

  const std::string unbroken(120, 'x');  // no blank to break at
  EXPECT_EQ(wrapPrimaryDescription(unbroken), unbroken);
  EXPECT_EQ(wrapPrimaryDescription("short description"), "short description");
}

TEST(ReferenceLines, IssuesOfBothPublications) {
  struct Case {
    uint8_t issue1, issue2;
    const char* codingClinic;
    const char* cptAssistant;
  };
  const Case cases[] = {
      {0, 2, "2004|Jan-Mar", "2004|Jan|p. 7"},  // a span prints whole only in Coding Clinic
      {5, 5, "2004|Jun", "2004|Jun|p. 7"},       // one month once
      {'Q', '3', "2004|Third Quarter", "2004|Summer|p. 7"},
      {'Q', '7', "2004|Unknown Quarter", "2004|Unknown Season|p. 7"},
  };
  for (const Case& c : cases) {
    // The page "7" prints as "p. 7" only in the CPT Assistant form, which takes true as the second
    // argument.
    const edits::Reference reference{2004, c.issue1, c.issue2, "7"};
    EXPECT_EQ(referenceLine(reference, false), c.codingClinic);
    EXPECT_EQ(referenceLine(reference, true), c.cptAssistant);
  }
}

}  // namespace
}  // namespace kes::print
