// Line reading shared by the manifest and data-versions readers of the update server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kes::updates {

// Lines of the server's text files are at most this long; the rest of a longer line is dropped.
inline constexpr std::size_t kMaxServerLine = 1022;

// Splits `text` into lines (LF or CRLF), each cut to kMaxServerLine characters.
std::vector<std::string_view> serverLines(std::string_view text);

// The C library's atoi on `text`: blanks, an optional sign, leading digits; 0 without digits.
// Saturates instead of overflowing.
int64_t leadingInteger(std::string_view text);

}  // namespace kes::updates
