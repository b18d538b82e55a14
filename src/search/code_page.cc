/*
 * Converts between Windows-1252 and UTF-8 one character at a time, using the table only for bytes
 * 0x80..0x9F, where the code page departs from Latin-1; bytes 0xA0..0xFF map straight to
 * U+00A0..U+00FF. Going to the code page, anything that is not a well-formed multi-byte sequence
 * is copied unchanged.
 */
#include "search/code_page.h"

#include <cstdint>

namespace kes::search {
namespace {

// The characters of Windows-1252 bytes 0x80..0x9F (0 where the byte has none).
constexpr char32_t kHighCharacters[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ansiOf(char32_t c) {
  // The zero entries can never match, because any c below 0x80 returns here first.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHighCharacters[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

// The length of the UTF-8 sequence starting at `at` and its character; 0 when there is none.
size_t decode(std::string_view s, size_t at, char32_t& c) {
  const auto lead = static_cast<uint8_t>(s[at]);
  // Lead bytes 0x80..0xC1 give no length, so stray continuation bytes and the overlong two-byte
  // leads are copied as they stand by the caller.
  size_t n = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (n == 0 || at + n > s.size()) return 0;
  // The mask keeps the lead's payload bits: for C3 A9, n is 2, c starts as 0x03 and becomes (0x03
  // << 6) | 0x29 = 0xE9.
  c = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<uint8_t>(s[at + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  return n;
}

void appendUtf8(std::string& out, char32_t c) {
  // At most three bytes are written, which covers every character a single byte or the table can
  // give.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string ansiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c >= 0x80 && c < 0xA0)
      appendUtf8(out, kHighCharacters[c - 0x80] ? kHighCharacters[c - 0x80] : U'?');
    else
      appendUtf8(out, c);
  }
  return out;
}

std::string utf8ToAnsi(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t n = static_cast<uint8_t>(text[i]) < 0x80 ? 0 : decode(text, i, c);
    if (n == 0) {
      out += text[i++];
      continue;
    }
    out += ansiOf(c);
    i += n;
  }
  return out;
}

}  // namespace kes::search
