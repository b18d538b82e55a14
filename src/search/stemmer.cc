/*
 * Turns a word into its upper-cased Snowball English root. The word is lower-cased for the
 * stemmer, and whenever stemming cannot happen the upper-cased word itself is returned.
 */
#include "search/stemmer.h"

#include <libstemmer.h>

#include <cctype>

#include "search/word_normalize.h"

namespace kes::search {

Stemmer::Stemmer() : stemmer_(sb_stemmer_new("english", "UTF_8")) {}

Stemmer::~Stemmer() {
  if (stemmer_) sb_stemmer_delete(stemmer_);
}

std::string Stemmer::root(std::string_view word) {
  std::string lower = toLower(word);
  // Any byte that is not a letter skips stemming, digits and apostrophes included: "b12s" comes
  // back as "B12S".
  for (char c : lower)
    if (!std::isalpha(static_cast<unsigned char>(c))) return toUpper(word);
  // If sb_stemmer_new failed, stemmer_ is null and root only upper-cases.
  if (lower.empty() || !stemmer_) return toUpper(word);
  const sb_symbol* stem = sb_stemmer_stem(stemmer_, reinterpret_cast<const sb_symbol*>(lower.data()),
                                          static_cast<int>(lower.size()));
  if (!stem) return toUpper(word);
  int length = sb_stemmer_length(stemmer_);
  return toUpper(std::string_view(reinterpret_cast<const char*>(stem), static_cast<size_t>(length)));
}

}  // namespace kes::search
