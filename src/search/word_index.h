// Readers of the word-search files: the word index (data/searchresults.idx, held in memory)
// with its hit records (data/searchresults.dat), and the block-indexed word lists of the
// synonyms (data/synonyms.sdx/.idx/.dat) and root families (data/roots_actual.idx/.dat,
// data/roots_family.dat).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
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
  // Maps the file instead (read through the data-file opener). `knownSorted`: its order was
  // checked when it was made, and need not be checked again.
  void map(const std::string& path, bool knownSorted);
  size_t size() const { return count_; }
  std::string_view bytes() const { return bytes_; }
  // Whether the entries are in order (found by halves).
  bool sorted() const { return sorted_; }
  std::string_view word(size_t i) const;
  int16_t hitCount(size_t i) const;
  int32_t hitOffset(size_t i) const;
  // The first entry whose word begins with `prefix` (case-insensitive); -1 when none.
  long findPrefix(std::string_view prefix) const;

 private:
  void checkOrder();
  std::string owned_;
  std::unique_ptr<DataReader> file_;
  std::string_view bytes_;
  size_t count_ = 0;
  bool sorted_ = true;
};

// Copies the code of the hit record at `record` straight into `code`: built elsewhere and
// copied, the six bytes cost more than the rest of the record's handling (the wider loads
// of the copy wait for the narrow stores).
inline void readRecordCode(const char* record, PackedCode& code) {
  static_assert(sizeof(PackedCode) == 6 && std::is_trivially_copyable_v<PackedCode>);
  std::memcpy(static_cast<void*>(&code), record, sizeof code);
}

// Reads the hit records of one index entry from searchresults.dat (at most 2000; records
// outside the file are not read).
void readHits(DataReader& dat, int32_t offset, int16_t count, std::vector<HitRecord>& hits);
// How many records that reading gets from a file of `fileSize` bytes.
size_t hitRecordsRead(int32_t offset, int16_t count, int64_t fileSize);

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
  bool sorted_ = true;  // a damaged order is scanned as it lies
};

struct WordRecord {
  std::string_view word;  // into the bytes it was read from
  uint8_t listCount = 0;
  int32_t listOffset = 0;
};

// The bytes of up to `count` 29-byte word records from `firstRecord` on (the whole records
// inside the file), valid until the next read of `file`.
std::string_view wordRecordBytes(DataReader& file, long firstRecord, int count);
inline size_t wordRecordCount(std::string_view bytes) { return bytes.size() / kWordRecordSize; }
WordRecord wordRecordAt(std::string_view bytes, size_t i);
// The first of the records in `bytes` whose word does not sort before `word` (compared over
// at most `n` characters); the record count when none. `sorted`: the records are in order,
// so a binary search finds the same record as the scan.
size_t firstRecordNotBefore(std::string_view bytes, std::string_view word, size_t n, bool sorted);
// Whether every word record of the file sorts at or after the one before it.
bool wordRecordsSorted(DataReader& file);
// Up to `count` 23-byte words at `offset` (those inside the file).
std::vector<std::string> readListWords(DataReader& file, int32_t offset, int count);

// Comparison of `a` and `b` over at most `n` characters without regard to case or accents
// (strncasecmp over folded letters, text_fold.h).
int compareNoCase(std::string_view a, std::string_view b, size_t n = std::string_view::npos);
// Whether `a` and `b` are the same text but for case and accents.
bool equalsNoCase(std::string_view a, std::string_view b);
// The same with `b` a NUL-padded field of `width` bytes, read in place.
int compareNoCaseToField(std::string_view a, const char* field, size_t width, size_t n = std::string_view::npos);

}  // namespace kes::search
