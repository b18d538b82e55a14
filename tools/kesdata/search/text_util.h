// Small ASCII text helpers of the search data writers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kesdata::search {

// Windows-1252 upper case, accented letters too (the data's code page).
std::string upper(std::string_view s);
std::string lower(std::string_view s);
std::string trim(std::string_view s);
// Byte order of the upper-cased texts: the order in which the engine compares words.
bool lessIgnoringCase(std::string_view a, std::string_view b);
std::vector<std::string> splitOn(std::string_view s, char sep);
// The text without its nonessential modifiers (the parts in parentheses or brackets).
std::string essentialText(std::string_view text);

}  // namespace kesdata::search
