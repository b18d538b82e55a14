// The English word-family root (Snowball stemmer), used to group word forms into root
// families. One stemmer per object: the underlying library is not thread-safe.
#pragma once

#include <string>
#include <string_view>

struct sb_stemmer;

namespace kes::search {

class Stemmer {
 public:
  Stemmer();
  ~Stemmer();
  Stemmer(const Stemmer&) = delete;
  Stemmer& operator=(const Stemmer&) = delete;

  // The root of `word` in upper case ("FRACTURES" -> "FRACTUR"). Words holding anything but
  // letters are returned upper-cased and unchanged. Empty for an empty word.
  std::string root(std::string_view word);

 private:
  sb_stemmer* stemmer_;
};

}  // namespace kes::search
