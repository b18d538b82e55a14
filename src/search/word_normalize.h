// How words become index words. The data compiler indexes description words with these
// functions and the word search looks query terms up with the same ones, so the two agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kes::search {

// Widest word of the word index (its 26-byte field holds 25 characters and a NUL).
constexpr std::size_t kIndexWordMax = 25;
// Widest query term, synonym or root-family word (23-byte fields).
constexpr std::size_t kTermMax = 23;

// The 17 words never searched: "a", "and", "of", "not", "or", "the", "to", "with", "without",
// "except", "other", "than", "by", "in", "for", "see", "also" (any letter case).
bool isStopWord(std::string_view word);

// The leading integer value of a token as atoi reads it ("12b" -> 12, "b12" -> 0).
long leadingInteger(std::string_view token);

// A token's index word: plain capitals (accents removed, "Sjögren" -> "SJOGREN"); "X-RAY"/
// "X-RAYS" become "XRAY"/"XRAYS"; characters other than letters, digits and inner apostrophes
// are dropped ("fracture," -> "FRACTURE", "(femur)" -> "FEMUR", "quervain's" -> "QUERVAIN'S");
// cut to kIndexWordMax characters. Empty when nothing is left.
std::string indexWordOf(std::string_view token);

// The index words of a description text, in order, repeats kept: the text is split at
// blanks, tabs, line ends, hyphens (except in "x-ray") and the punctuation
// , ; : . / ( ) [ ] { } " & + = < > ? ! * ~ ^ |, and each piece goes through indexWordOf.
// Stop words are kept (the caller decides); empty pieces are dropped.
std::vector<std::string> indexWordsOf(std::string_view description);

// The words of a description text as it spells them: split and cut as indexWordsOf does,
// in upper case with their accents ("SJÖGREN"): the words of the spelling dictionary.
std::vector<std::string> spelledWordsOf(std::string_view description);

// True when the word search takes `indexWord` as a term: not a stop word and its leading
// integer value is zero (numbers are not searched; "0" and words are).
bool isSearchableWord(std::string_view indexWord);

// The rewrite applied to the upper-cased query before the spelling check and the search:
// "X-RAY" -> "XRAY", "X RAY" -> "XRAY", "GALL BLADDER" -> "GALLBLADDER",
// "QUERVAINS" -> "QUERVAIN'S", "DEQUERVAIN'S"/"DEQUERVAINS" -> "DE QUERVAIN'S".
// Words are split at blanks (and at line feeds after the first word), rejoined by single blanks.
std::string normalizeQuery(std::string_view upperText);

// Upper and lower case of Windows-1252 text (accented letters keep their accents).
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

}  // namespace kes::search
