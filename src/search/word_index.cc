/*
 * Case-folded comparisons over fixed-width, zero-padded fields, and readers for the word-search
 * files built on them. WordIndex holds an index of fixed-size entries, each with a 26-byte word,
 * an i16 hit count at byte 26 and an i32 hit offset at byte 28, either copied in or mapped. It
 * checks their order once, then looks up prefixes by binary search or, when the order is broken,
 * by a linear scan. hitRecordsRead clips a word's hit range, and readHits uses it. BlockIndex, the
 * word-record helpers and readListWords each check bounds before reading.
 */
#include "search/word_index.h"

#include <algorithm>

#include "search/text_fold.h"

namespace kes::search {

// Characters past the end of a or of the field count as 0, and a 0 on both sides ends the
// comparison as equal. So "ab" equals a field "ab\0\0", while "ab" sorts before "abc" because 0 is
// less than 'c'. Only the first n characters are compared.
int compareNoCaseToField(std::string_view a, const char* field, size_t width, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = i < a.size() ? foldChar(static_cast<unsigned char>(a[i])) : 0;
    const unsigned char cb = i < width ? foldChar(static_cast<unsigned char>(field[i])) : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldChar(static_cast<unsigned char>(a[i])) != foldChar(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

int compareNoCase(std::string_view a, std::string_view b, size_t n) {
  return compareNoCaseToField(a, b.data(), b.size(), n);
}

namespace {

bool startsWithNoCase(std::string_view word, std::string_view prefix) {
  // The size check keeps a short word from passing as an equal on its zero padding.
  return word.size() >= prefix.size() && compareNoCase(word, prefix, prefix.size()) == 0;
}

}  // namespace

// The bytes are kept in owned_ and bytes_ views them. Trailing bytes that do not make a whole
// entry are ignored.
void WordIndex::load(std::string bytes) {
  file_.reset();
  owned_ = std::move(bytes);
  bytes_ = owned_;
  count_ = bytes_.size() / kWordEntrySize;
  checkOrder();
}

// knownSorted skips the full scan of the mapped file and trusts the caller.
void WordIndex::map(const std::string& path, bool knownSorted) {
  owned_.clear();
  file_ = std::make_unique<DataReader>(path);
  bytes_ = file_->viewUpTo(0, static_cast<size_t>(file_->size()));
  count_ = bytes_.size() / kWordEntrySize;
  if (knownSorted)
    sorted_ = true;
  else
    checkOrder();
}

void WordIndex::checkOrder() {
  sorted_ = true;
  // The loop stops at the first pair out of order.
  for (size_t i = 1; i < count_ && sorted_; ++i)
    if (compareNoCase(word(i - 1), word(i)) > 0) sorted_ = false;
}

std::string_view WordIndex::word(size_t i) const {
  return readField(bytes_.data() + i * kWordEntrySize, 26);
}
int16_t WordIndex::hitCount(size_t i) const { return readI16(bytes_.data() + i * kWordEntrySize + 26); }
int32_t WordIndex::hitOffset(size_t i) const { return readI32(bytes_.data() + i * kWordEntrySize + 28); }

long WordIndex::findPrefix(std::string_view prefix) const {
  if (!sorted_) {  // a damaged order: fall back to the plain scan
    for (size_t i = 0; i < count_; ++i)
      if (startsWithNoCase(word(i), prefix)) return static_cast<long>(i);
    return -1;
  }
  // In a sorted index the first word that begins with the prefix is the first word that
  // does not sort before it.
  size_t lo = 0, hi = count_;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    // This finds the first entry that is not below the prefix. For example, with ABLE, ACID and
    // ACT and the prefix "AC", ABLE compares greater than zero and ACID gives -1, so lo lands on
    // ACID.
    if (compareNoCaseToField(prefix, bytes_.data() + mid * kWordEntrySize, 26) > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  // When the first entry at or after the prefix does not start with it, no word does.
  return lo < count_ && startsWithNoCase(word(lo), prefix) ? static_cast<long>(lo) : -1;
}

// The count is clipped to the record count, kMaxHitsPerWord and the whole records left after
// offset. For example, a count of 5 with 3 whole records after offset gives 3. A bad offset or a
// count of 0 or less gives 0.
size_t hitRecordsRead(int32_t offset, int16_t count, int64_t fileSize) {
  if (offset < 0 || count <= 0 || offset >= fileSize) return 0;
  const auto inFile = static_cast<size_t>((fileSize - offset) / static_cast<int64_t>(kHitRecordSize));
  return std::min({static_cast<size_t>(count), kMaxHitsPerWord, inFile});
}

void readHits(DataReader& dat, int32_t offset, int16_t count, std::vector<HitRecord>& hits) {
  const size_t n = hitRecordsRead(offset, count, dat.size());
  std::string_view bytes = dat.viewUpTo(offset, n * kHitRecordSize);
  // The view may hold less than was asked for, so the hits are sized from the bytes actually
  // returned.
  hits.resize(bytes.size() / kHitRecordSize);
  for (size_t i = 0; i < hits.size(); ++i) {
    const char* p = bytes.data() + i * kHitRecordSize;
    // The first six bytes hold the code, followed by four i16 weights at bytes 6, 8, 10 and 12.
    readRecordCode(p, hits[i].code);
    hits[i].primary = readI16(p + 6);
    hits[i].secondary = readI16(p + 8);
    hits[i].tertiary = readI16(p + 10);
    hits[i].bonus = readI16(p + 12);
  }
}

void BlockIndex::load(std::string_view bytes, bool unsignedRecords) {
  entries_.clear();
  if (bytes.size() < 2) return;
  // The leading u16 gives a record count, which becomes that count divided by kRecordsPerBlock
  // plus one blocks. The entries that actually fit after the two count bytes cap that number.
  size_t claimed = readU16(bytes.data()) / kRecordsPerBlock + 1;
  size_t fits = (bytes.size() - 2) / kBlockEntrySize;
  size_t n = std::min(claimed, fits);
  entries_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const char* p = bytes.data() + 2 + i * kBlockEntrySize;
    // The record number is the two bytes after the 23-byte word, read as unsigned or signed as the
    // caller asks.
    int32_t record = unsignedRecords ? readU16(p + 23) : readI16(p + 23);
    entries_.push_back({std::string(readField(p, 23)), record});
  }
  // The sorted flag decides whether blockFor uses binary search or a scan.
  sorted_ = std::is_sorted(entries_.begin(), entries_.end(),
                           [](const Entry& a, const Entry& b) { return compareNoCase(a.word, b.word) < 0; });
}

long BlockIndex::blockFor(std::string_view word) const {
  // The result is -1 when the word sorts before the first entry.
  if (sorted_) {  // the entry before the first that sorts after the word
    auto after = std::upper_bound(entries_.begin(), entries_.end(), word, [](std::string_view w, const Entry& e) {
      return compareNoCase(w, e.word) < 0;
    });
    return static_cast<long>(after - entries_.begin()) - 1;
  }
  long found = -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // The scan stops at the first entry after the word and returns the last one that was not after
    // it.
    if (compareNoCase(word, entries_[i].word) < 0) break;
    found = static_cast<long>(i);
  }
  return found;
}

std::string_view wordRecordBytes(DataReader& file, long firstRecord, int count) {
  if (firstRecord < 0 || count <= 0) return {};
  std::string_view bytes = file.viewUpTo(static_cast<int64_t>(firstRecord) * kWordRecordSize,
                                         static_cast<size_t>(count) * kWordRecordSize);
  // The view is cut to whole records, so a short read at the end of the file drops only the
  // partial record.
  return bytes.substr(0, wordRecordCount(bytes) * kWordRecordSize);
}

WordRecord wordRecordAt(std::string_view bytes, size_t i) {
  const char* p = bytes.data() + i * kWordRecordSize;
  // Each record holds a 24-byte word, one byte at 24 and an i32 at 25.
  return {readField(p, 24), static_cast<uint8_t>(p[24]), readI32(p + 25)};
}

// Compares only the first n characters, so with a short n every record that shares that prefix
// counts as not before the word.
size_t firstRecordNotBefore(std::string_view bytes, std::string_view word, size_t n, bool sorted) {
  const size_t count = wordRecordCount(bytes);
  auto before = [&](size_t i) { return compareNoCaseToField(word, bytes.data() + i * kWordRecordSize, 24, n) > 0; };
  if (!sorted) {
    size_t at = 0;
    while (at < count && before(at)) ++at;
    return at;
  }
  size_t lo = 0, hi = count;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (before(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

bool wordRecordsSorted(DataReader& file) {
  std::string_view bytes = file.viewUpTo(0, static_cast<size_t>(file.size()));
  for (size_t i = 1; i < wordRecordCount(bytes); ++i) {
    const char* p = bytes.data() + i * kWordRecordSize;
    // The previous word, read without its padding, is compared against the raw field of the next
    // one.
    if (compareNoCaseToField(readField(p - kWordRecordSize, 24), p, 24) > 0) return false;
  }
  return true;
}

std::vector<std::string> readListWords(DataReader& file, int32_t offset, int count) {
  std::vector<std::string> words;
  if (offset < 0 || count <= 0) return words;
  std::string_view bytes = file.viewUpTo(offset, static_cast<size_t>(count) * kListWordSize);
  // A view shorter than asked for yields fewer words, with no partial word.
  size_t n = bytes.size() / kListWordSize;
  for (size_t i = 0; i < n; ++i) words.emplace_back(readField(bytes.data() + i * kListWordSize, kListWordSize));
  return words;
}

}  // namespace kes::search
