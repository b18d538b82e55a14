// Readers of the word-search files: the word index (data/searchresults.idx, held in memory)
// with its hit records (data/searchresults.dat), and the block-indexed word lists of the
// synonyms (data/synonyms.sdx/.idx/.dat) and root families (data/roots_actual.idx/.dat,
// data/roots_family.dat).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"
#include "search/data_reader.h"

namespace kes::search {

inline constexpr size_t kWordEntrySize = 32;
inline constexpr size_t kHitRecordSize = 14;
inline constexpr size_t kMaxHitsPerWord = 2000;
inline constexpr size_t kBlockEntrySize = 25;
inline constexpr size_t kWordRecordSize = 29;
inline constexpr size_t kListWordSize = 23;
inline constexpr int kRecordsPerBlock = 110;

struct HitRecord {
  PackedCode code;
  int16_t primary = 0, secondary = 0, tertiary = 0, bonus = 0;
};

// The word index: 32-byte entries (word, hit count, hit offset), sorted by word.
class WordIndex {
 public:
  // Takes the file's bytes; a trailing partial entry is ignored.
  void load(std::string bytes);
  size_t size() const { return count_; }
  std::string_view word(size_t i) const;
  int16_t hitCount(size_t i) const;
  int32_t hitOffset(size_t i) const;
  // The first entry whose word begins with `prefix` (case-insensitive); -1 when none.
  long findPrefix(std::string_view prefix) const;

 private:
  std::string bytes_;
  size_t count_ = 0;
  bool sorted_ = true;
};

// Reads the hit records of one index entry from searchresults.dat (at most 2000; records
// outside the file are not read).
void readHits(DataReader& dat, int32_t offset, int16_t count, std::vector<HitRecord>& hits);

// A block index: one entry for every 110th word record of the file it indexes.
class BlockIndex {
 public:
  struct Entry {
    std::string word;
    int32_t record;
  };
  // `unsignedRecords`: record numbers are unsigned 16-bit (roots) rather than signed (synonyms).
  void load(std::string_view bytes, bool unsignedRecords);
  const std::vector<Entry>& entries() const { return entries_; }  // without the end marker
  // The block whose records may hold `word`: the last entry whose whole word sorts at or
  // before it (case-insensitive). -1 when the word sorts before every entry.
  long blockFor(std::string_view word) const;

 private:
  std::vector<Entry> entries_;
};

struct WordRecord {
  std::string word;
  uint8_t listCount = 0;
  int32_t listOffset = 0;
};

// Up to `count` 29-byte word records from `firstRecord` on (those inside the file).
std::vector<WordRecord> readWordRecords(DataReader& file, long firstRecord, int count);
// Up to `count` 23-byte words at `offset` (those inside the file).
std::vector<std::string> readListWords(DataReader& file, int32_t offset, int count);

// Case-insensitive comparison of `a` and `b` over at most `n` characters (strncasecmp).
int compareNoCase(std::string_view a, std::string_view b, size_t n = std::string_view::npos);

}  // namespace kes::search
