// The data files hold single-byte Windows-1252 text; terminals and XML sources speak UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kes {

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves unassigned become '?'.
std::string cp1252ToUtf8(std::string_view cp1252);

// UTF-8 to Windows-1252. Characters the code page lacks, and malformed bytes, become '?'.
std::string utf8ToCp1252(std::string_view utf8);

// One Unicode code point in Windows-1252, '?' when the code page lacks it.
char codePointToCp1252(char32_t codePoint);

// True when the text is well-formed UTF-8 (plain ASCII is).
bool isUtf8(std::string_view text);

// Upper case within Windows-1252, accented letters included: "Sjögren" gives "SJÖGREN".
// Letters without a single-byte capital (ß, µ) stay as they are.
char cp1252Upper(char c);
std::string cp1252Upper(std::string_view text);

}  // namespace kes
