// The rules by which the evaluation sets are drawn from the public sources, fixed before the
// sets were first run and never changed to suit the search:
//
// - Description set: a code's own long description, four to six of its words. Codes are
//   drawn by a hash of their text; the words are the description's words without stop
//   words, numbers and repeats, and of n such words k (4, 5 or 6 by the hash, at most n)
//   are taken evenly spread, the first and the last among them. The expected code is the
//   code itself.
// - Index set: the alphabetic index as a coder reads it: the main term and the subterms down
//   to a line with a code, each without its nonessential modifiers and only the first of
//   the forms it lists ("Infarct, infarction" gives "infarct"), drawn by a hash of the
//   path. The expected family is the code's category. Paths with a proper name (a
//   possessive or a capitalised word after the main term's first word: "Milkman's",
//   "syndrome > Volhard-Fahr", mostly eponyms) form the eponym subset, drawn more densely.
// Texts are in the engines' code page (Windows-1252).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace searcheval {

// FNV-1a of a text: the draw, stable across platforms and runs.
uint32_t drawHash(std::string_view text);

// The query of the description set for a code's description; nothing when it has fewer
// than four words worth searching.
std::optional<std::string> descriptionQuery(std::string_view code, std::string_view description);

// The words of an index path (titles from the main term down), lower case, without
// nonessential modifiers (parentheses and brackets), the forms after a title's first comma
// and stop words.
std::vector<std::string> pathWords(const std::vector<std::string>& titles);

// Whether a path holds a proper name (mostly an eponym).
bool namesPerson(const std::vector<std::string>& titles);

// The category of an index code ("S72.001A" -> "S72", "820.8" -> "820", "E11.40 [G99.0]"
// -> "E11"); empty when the text holds no code.
std::string categoryOf(std::string_view indexCode);

}  // namespace searcheval
