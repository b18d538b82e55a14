// The index-search result line: level, "|", code (or "-----"), "|", text.
#pragma once

#include <string>
#include <string_view>

namespace kes::search {

inline constexpr int kHeadingLevel = -1;
inline constexpr std::string_view kNoCode = "-----";

// Formats `text` at `level`: the last code-shaped word becomes the code field, the other
// words (each with its delimiter) the text. Delimiters are blank and tab, in listing mode also
// "," and "-". Level kHeadingLevel gives "0|<text>| ".
std::string formatResultLine(int level, std::string_view text, bool listingMode);

}  // namespace kes::search
