// data/searchresults.ids: a small dense number for the code of every hit record of the word
// index, so that a search marks and intersects codes in bitmaps of a few kilobytes instead
// of hashing six-byte codes, and the number of codes each index word reaches as a search
// term (with its synonyms and root family), so that the shortest term list is known before
// any list is read. The compiler writes it after the other word-search files; a fingerprint
// of those files binds it to them, and the search works without it (the same results, more
// slowly).
//
// Layout (little-endian): "KESWIDS1", u32 code count, u32 record count, u64 fingerprint, u32
// flags, u32 word count; then one u32 per hit record of searchresults.dat, in file order:
// bits 0-23 the code's number (codes numbered in ascending byte order), bits 24-31 its code
// type; then, when the flags say so, five u16 per entry of searchresults.idx: the codes its
// word reaches as a term, by code type (ICD-9-CM diagnoses, procedures, CPT, HCPCS,
// ICD-10-CM), 65535 where unknown.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kes::search {

inline constexpr std::string_view kWordIdsMagic = "KESWIDS1";
inline constexpr size_t kWordIdsHeaderSize = 32;
inline constexpr uint32_t kWordIdsMaxCodes = 1u << 24;
// Set when no word's hit records name a code twice.
inline constexpr uint32_t kWordIdsUniqueHits = 1;
// Set when the term code counts follow the numbers.
inline constexpr uint32_t kWordIdsTermCounts = 2;
inline constexpr uint16_t kUnknownTermCount = 0xFFFF;

// The files the numbers and counts are made from, in fingerprint order.
inline constexpr std::array<std::string_view, 7> kWordIdsSources = {
    "searchresults.idx", "synonyms.sdx", "synonyms.idx", "synonyms.dat",
    "roots_actual.idx",  "roots_actual.dat", "roots_family.dat"};

inline uint32_t idOf(uint32_t entry) { return entry & (kWordIdsMaxCodes - 1); }
inline uint32_t codeTypeOf(uint32_t entry) { return entry >> 24; }

// Codes a term reaches, by code type in the order above.
using TermCounts = std::array<uint16_t, 5>;

// A 64-bit fingerprint of a file's bytes (not cryptographic: it only tells files apart), and
// of a list of files.
uint64_t fingerprintOf(std::string_view bytes);
uint64_t fingerprintOf(const std::vector<std::string_view>& files);

// The file's bytes. `sources` holds the files of kWordIdsSources (in that order), `hitBytes`
// searchresults.dat, `termCounts` one entry per index word or nothing. Empty when the codes
// do not fit the 24-bit numbers or the hit file is not a whole number of records.
std::string makeWordIds(const std::vector<std::string_view>& sources, std::string_view hitBytes,
                        const std::vector<TermCounts>& termCounts);

// The mapped file, checked against the files it must belong to.
class WordIds {
 public:
  // Opens `path` quietly (the file is optional). Usable only when the header matches.
  WordIds(const std::string& path, uint64_t fingerprint, int64_t hitFileSize, size_t indexWords);
  ~WordIds();
  WordIds(const WordIds&) = delete;
  WordIds& operator=(const WordIds&) = delete;

  bool usable() const { return entries_ != nullptr; }
  uint32_t codeCount() const { return codeCount_; }
  bool uniqueHits() const { return (flags_ & kWordIdsUniqueHits) != 0; }
  // The entries of records [first, first + count), or null when they are not all there.
  const unsigned char* entries(int64_t first, size_t count) const;
  // The codes of the types in `categoryMask` that index word `entry` reaches as a term; -1
  // when not known.
  long termCount(size_t entry, uint32_t categoryMask) const;

 private:
  const char* map_ = nullptr;
  size_t mapSize_ = 0;
  const unsigned char* entries_ = nullptr;
  const unsigned char* counts_ = nullptr;
  uint32_t codeCount_ = 0, recordCount_ = 0, flags_ = 0, wordCount_ = 0;
};

// Entry `i` of what WordIds::entries returned.
inline uint32_t entryAt(const unsigned char* entries, size_t i) {
  uint32_t v;
  std::memcpy(&v, entries + 4 * i, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

}  // namespace kes::search
