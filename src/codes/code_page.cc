/*
 * Converts text between Windows-1252 bytes and UTF-8, and upper-cases Windows-1252 text. Bytes
 * 0x80-0x9F go through the kHigh table; every other byte equals its own code point. UTF-8 input is
 * read by decodeUtf8, which rejects cut, overlong and surrogate sequences. utf8ToCp1252 and isUtf8
 * both rely on it, and codePointToCp1252 maps each decoded point back through the same table.
 */
#include "codes/code_page.h"

#include <array>
#include <cstdint>

namespace kes {
namespace {

// Code points of bytes 0x80-0x9F; 0 where the code page assigns none. The other bytes
// equal their Latin-1 code points.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, which covers every value passed in here: kHigh entries, bytes up to
// 0xFF and '?', all below 0x10000. For example, 0x20AC gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

char codePointToCp1252(char32_t cp) {
  // Code points 0x80-0x9F fall through to the table search. The table holds only values of 0x100
  // and above, so these give '?'.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return char(cp);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] != 0 && kHigh[i] == cp) return char(0x80 + i);
  return '?';
}

namespace {

// The code point of the UTF-8 sequence at `at` and its length; length 0 when malformed.
std::pair<char32_t, size_t> decodeUtf8(std::string_view in, size_t at) {
  const auto c = static_cast<uint8_t>(in[at]);
  if (c < 0x80) return {c, 1};
  // The lead byte's high bits give the length: 110xxxxx gives two, 1110xxxx three and 11110xxx
  // four. A continuation byte, or 0xF8 and above, gives 0.
  size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || at + len > in.size()) return {0, 0};
  // 0x7F >> len keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3 and 0x07 for 4.
  char32_t cp = c & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<uint8_t>(in[at + k]);
    if ((cc & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms and surrogates are malformed.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 AF decodes to 0x2F, which is below kLeast[2] = 0x80, so it is rejected as overlong.
  if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {0, 0};
  return {cp, len};
}

}  // namespace

std::string cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c < 0x80) out += ch;
    else if (c < 0xA0) appendUtf8(out, kHigh[c - 0x80] ? kHigh[c - 0x80] : u'?');
    else appendUtf8(out, c);
  }
  return out;
}

std::string utf8ToCp1252(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    auto [cp, len] = decodeUtf8(in, i);
    out += len ? codePointToCp1252(cp) : '?';
    i += len ? len : 1;
  }
  return out;
}

bool isUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t len = decodeUtf8(text, i).second;
    if (len == 0) return false;
    i += len;
  }
  return true;
}

char cp1252Upper(char ch) {
  const auto c = static_cast<uint8_t>(ch);
  if (c >= 'a' && c <= 'z') return char(c - 0x20);
  // Latin-1 small letters sit 0x20 above their capitals. 0xFF is outside this range because its
  // capital lies at 0x9F.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char(c - 0x20);  // à..þ except ÷
  switch (c) {
    case 0x9A: return char(0x8A);  // š
    case 0x9C: return char(0x8C);  // œ
    case 0x9E: return char(0x8E);  // ž
    case 0xFF: return char(0x9F);  // ÿ
    default: return ch;
  }
}

std::string cp1252Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = cp1252Upper(c);
  return out;
}

}  // namespace kes
