// Double Metaphone phonetic keys (Lawrence Philips' published algorithm).
// Used by the spelling suggestions and by the data compiler that writes the spelling
// dictionary, so both file words under exactly the same keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kes::search {

struct MetaphoneKeys {
  std::string primary;
  std::string alternate;  // equals primary when the word has no alternate pronunciation
};

// Keys of `word` (upper-cased first; ISO-8859-1 bytes). `maxLength` 0 keeps the whole key,
// otherwise both keys are cut to that many characters (the classic implementation uses 4).
MetaphoneKeys doubleMetaphone(std::string_view word, std::size_t maxLength = 0);

// The primary key, uncut: the key the spelling dictionary files its words under.
std::string metaphonePrimary(std::string_view word);

}  // namespace kes::search
