// The description record of a code: "full\t35-character form\t48-character form".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kesdata {

// The text cut to at most `limit` characters at a word boundary: the longest prefix that
// ends before a blank (or at the end of the text), without trailing blanks and trailing
// ",;:-/(" characters. A first word longer than the limit is cut hard at the limit.
std::string fitToWidth(std::string_view text, size_t limit);

// The description record. The 35- and 48-character forms are made from the short
// description (the long one when there is no short one) with fitToWidth; tabs, carriage
// returns and line feeds inside the texts become blanks.
std::string makeDescriptionRecord(std::string_view longText, std::string_view shortText);

}  // namespace kesdata
