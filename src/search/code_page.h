// Text from outside the engines (a terminal, a file of test queries) in their code page:
// the data files and queries are Windows-1252, most other text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kes::search {

// UTF-8 text in Windows-1252: characters the code page lacks become '?'; bytes that are not
// UTF-8 are taken as they stand (they are already in the code page).
std::string utf8ToAnsi(std::string_view text);
// Windows-1252 text in UTF-8 (bytes the code page leaves unassigned become '?').
std::string ansiToUtf8(std::string_view text);

}  // namespace kes::search
