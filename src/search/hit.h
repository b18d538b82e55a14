// A ranked code of the word search, and the weight a hit record gives it.
#pragma once

#include <cstdint>

#include "codes/packed_code.h"

namespace kes::search {

struct Hit {
  PackedCode code;
  int32_t weight = 0;
};

inline constexpr size_t kMaxHits = 10000;

// What a word is to the query term it was looked up for.
enum class WordType { Term = 1, Synonym = 2, RootFamily = 3 };

// -1 for a value outside the enumeration.
inline int32_t baseWeight(WordType type) {
  switch (type) {
    case WordType::Term: return 800000;
    case WordType::Synonym: return 400000;
    case WordType::RootFamily: return 200000;
  }
  return -1;
}

// The weight of a hit record's scores for a word of `type` (whose base weight is `base`).
// Secondary and tertiary scores count only for the term itself.
inline int32_t hitWeight(int16_t primary, int16_t secondary, int16_t tertiary, int16_t bonus, WordType type,
                         int32_t base) {
  int32_t w = 0;
  if (primary > 0)
    w = primary * 1000 + base;
  else if (type == WordType::Term && secondary > 0)
    w = secondary * 1000 + 700000;
  else if (type == WordType::Term && tertiary > 0)
    w = tertiary * 1000 + 300000;
  if (bonus > 0) w += bonus + base / 1000;
  return w;
}

}  // namespace kes::search
