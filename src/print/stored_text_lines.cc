/*
 * Splits stored texts at CR LF into report lines, drops the empty ones, and handles tabs and the
 * first line according to the kind of text. appendPolicyTexts goes through each NUL-terminated
 * text of a record. It takes a heading line off each text that holds a blank and passes the rest
 * to appendStoredText as plain text.
 */
#include "print/stored_text_lines.h"

#include <algorithm>

#include "edits/record_fetch.h"

namespace kes::print {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string tabsAsFields(std::string_view line) {
  std::string text(line);
  std::replace(text.begin(), text.end(), '\t', '|');
  return text;
}

}  // namespace

void appendStoredText(std::string_view text, TextRule rule, std::vector<std::string>& lines) {
  bool first = true;  // no non-empty line yet
  while (!text.empty()) {
    const size_t end = text.find(kLineEnd);
    const std::string_view line = text.substr(0, end);
    const bool ended = end != std::string_view::npos;
    // With no CR LF left, the rest of the text is the last line, and removing the whole text ends
    // the loop.
    text.remove_prefix(ended ? end + kLineEnd.size() : text.size());
    if (line.empty()) continue;
    switch (rule) {
      case TextRule::Notes: lines.push_back(tabsAsFields(line)); break;
      case TextRule::Plain: lines.emplace_back(line); break;
      case TextRule::FirstLineHeading:
        // Empty lines skip the reset of first, so in "\r\nTitle\tx\r\n..." the leading empty line
        // is passed over and "Title\tx" still becomes the heading "0|Title\tx".
        if (!first) lines.push_back(tabsAsFields(line));
        else if (ended) lines.push_back("0|" + std::string(line));
        else lines.emplace_back(line);
        break;
    }
    first = false;
  }
}

void appendPolicyTexts(std::string_view record, std::vector<std::string>& lines) {
  for (std::string_view text : edits::nulTerminatedTexts(record)) {
    if (text.find(' ') != std::string_view::npos) {
      const size_t end = text.find(kLineEnd);
      // When no CR LF follows, substr with npos takes the whole text as the heading, and the
      // remove_prefix below leaves nothing for the plain lines.
      lines.push_back("0| " + std::string(text.substr(0, end)));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + kLineEnd.size());
    }
    appendStoredText(text, TextRule::Plain, lines);
  }
}

}  // namespace kes::print
