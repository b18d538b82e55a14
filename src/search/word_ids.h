// data/searchresults.ids: a small dense number for the code of every hit record of the word
// index, so that a search marks and intersects codes in bitmaps of a few kilobytes instead
// of hashing six-byte codes. The compiler writes it beside searchresults.idx/.dat; it is
// bound to them by the record count and a fingerprint of the index, and the search works
// without it (the same results, more slowly).
//
// Layout (little-endian): "KESWIDS1", u32 code count, u32 record count, u64 fingerprint of
// searchresults.idx, u32 flags, u32 zero; then one u32 per hit record of searchresults.dat, in
// file order: bits 0-23 the code's number (codes numbered in ascending byte order), bits
// 24-31 its code type.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace kes::search {

inline constexpr std::string_view kWordIdsMagic = "KESWIDS1";
inline constexpr size_t kWordIdsHeaderSize = 32;
inline constexpr uint32_t kWordIdsMaxCodes = 1u << 24;
// Set when no word's hit records name a code twice.
inline constexpr uint32_t kWordIdsUniqueHits = 1;

inline uint32_t idOf(uint32_t entry) { return entry & (kWordIdsMaxCodes - 1); }
inline uint32_t codeTypeOf(uint32_t entry) { return entry >> 24; }

// A 64-bit fingerprint of a file's bytes (not cryptographic: it only tells files apart).
uint64_t fingerprintOf(std::string_view bytes);

// The file's bytes for the given word index and hit records; empty when the codes do not
// fit the 24-bit numbers or the hit file is not a whole number of records.
std::string makeWordIds(std::string_view indexBytes, std::string_view hitBytes);

// The mapped file, checked against the word index and hit file it must belong to.
class WordIds {
 public:
  // Opens `path` quietly (the file is optional). Usable only when the header matches.
  WordIds(const std::string& path, std::string_view indexBytes, int64_t hitFileSize);
  ~WordIds();
  WordIds(const WordIds&) = delete;
  WordIds& operator=(const WordIds&) = delete;

  bool usable() const { return entries_ != nullptr; }
  uint32_t codeCount() const { return codeCount_; }
  bool uniqueHits() const { return (flags_ & kWordIdsUniqueHits) != 0; }
  // The entries of records [first, first + count), or null when they are not all there.
  const unsigned char* entries(int64_t first, size_t count) const;

 private:
  const char* map_ = nullptr;
  size_t mapSize_ = 0;
  const unsigned char* entries_ = nullptr;
  uint32_t codeCount_ = 0, recordCount_ = 0, flags_ = 0;
};

// Entry `i` of what WordIds::entries returned.
inline uint32_t entryAt(const unsigned char* entries, size_t i) {
  uint32_t v;
  std::memcpy(&v, entries + 4 * i, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

}  // namespace kes::search
