// Query texts of the search commands: the terminal speaks UTF-8, the engines Windows-1252.
#pragma once

#include <string>
#include <vector>

namespace kes::tool {

// The words of a command's arguments joined by blanks, in the engines' code page.
std::string queryOf(const std::vector<std::string>& words);

}  // namespace kes::tool
