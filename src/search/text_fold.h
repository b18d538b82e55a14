// Letter case and accents of Windows-1252 text, the code page of the data files and of the
// queries the engines get. A coder types "Sjogren" as often as "Sjögren", so the search
// engines compare letters without regard to case or accents: every comparison goes through
// foldChar, which maps both cases of a letter, accented or not, to its plain capital.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kes::search {

namespace detail {

constexpr std::array<unsigned char, 256> makeFoldTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  // Windows-1252 letters 0x80..0x9F: Š Œ Ž š œ ž Ÿ.
  t[0x8A] = 'S', t[0x9A] = 'S', t[0x8C] = 'O', t[0x9C] = 'O', t[0x8E] = 'Z', t[0x9E] = 'Z', t[0x9F] = 'Y';
  // Latin-1 letters 0xC0..0xFF, both cases (0xD7 and 0xF7 are the signs of multiplication
  // and division).
  constexpr const char* kBase = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTS";
  for (int i = 0; i < 32; ++i) {
    if (kBase[i] == '*') continue;
    t[0xC0 + i] = static_cast<unsigned char>(kBase[i]);
    if (0xE0 + i != 0xFF) t[0xE0 + i] = static_cast<unsigned char>(kBase[i]);
  }
  t[0xDF] = 'S';  // ß
  t[0xFF] = 'Y';  // ÿ
  return t;
}

inline constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

}  // namespace detail

// The plain capital of a letter (accents and case removed); other bytes unchanged.
constexpr unsigned char foldChar(unsigned char c) { return detail::kFold[c]; }

// A letter of the code page: A-Z, a-z or an accented letter.
constexpr bool isLetter(unsigned char c) { return foldChar(c) >= 'A' && foldChar(c) <= 'Z'; }

// Whether the text holds a byte outside ASCII (only such texts change when folded beyond case).
inline bool hasHighBytes(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Every byte through foldChar.
inline std::string foldText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(foldChar(static_cast<unsigned char>(c)));
  return out;
}

// Whether `text` contains `word`: exactly, or, where either holds accented letters, with
// case and accents folded ("SJÖGREN" contains "SJOGREN" and "SJöGREN").
inline bool containsFolded(std::string_view text, std::string_view word) {
  if (!hasHighBytes(text) && !hasHighBytes(word)) return text.find(word) != std::string_view::npos;
  return foldText(text).find(foldText(word)) != std::string::npos;
}

// Upper and lower case of Windows-1252 text, accented letters included ("sjögren" <-> "SJÖGREN").
constexpr unsigned char upperChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
  if (c == 0xFF) return 0x9F;
  return c;
}
constexpr unsigned char lowerChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

}  // namespace kes::search
