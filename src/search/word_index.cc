#include "search/word_index.h"

#include <algorithm>
#include <cctype>

namespace kes::search {

int compareNoCase(std::string_view a, std::string_view b, size_t n) {
  size_t i = 0;
  for (; i < n; ++i) {
    int ca = i < a.size() ? std::toupper(static_cast<unsigned char>(a[i])) : 0;
    int cb = i < b.size() ? std::toupper(static_cast<unsigned char>(b[i])) : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

namespace {

bool startsWithNoCase(std::string_view word, std::string_view prefix) {
  return word.size() >= prefix.size() && compareNoCase(word, prefix, prefix.size()) == 0;
}

}  // namespace

void WordIndex::load(std::string bytes) {
  bytes_ = std::move(bytes);
  count_ = bytes_.size() / kWordEntrySize;
  sorted_ = true;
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
    if (compareNoCase(word(mid), prefix) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < count_ && startsWithNoCase(word(lo), prefix) ? static_cast<long>(lo) : -1;
}

void readHits(DataReader& dat, int32_t offset, int16_t count, std::vector<HitRecord>& hits) {
  hits.clear();
  if (offset < 0 || count <= 0) return;
  size_t n = std::min(static_cast<size_t>(count), kMaxHitsPerWord);
  std::string_view bytes = dat.viewUpTo(offset, n * kHitRecordSize);
  n = bytes.size() / kHitRecordSize;
  hits.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const char* p = bytes.data() + i * kHitRecordSize;
    hits[i].code = PackedCode::FromBytes(reinterpret_cast<const uint8_t*>(p));
    hits[i].primary = readI16(p + 6);
    hits[i].secondary = readI16(p + 8);
    hits[i].tertiary = readI16(p + 10);
    hits[i].bonus = readI16(p + 12);
  }
}

void BlockIndex::load(std::string_view bytes, bool unsignedRecords) {
  entries_.clear();
  if (bytes.size() < 2) return;
  size_t claimed = readU16(bytes.data()) / kRecordsPerBlock + 1;
  size_t fits = (bytes.size() - 2) / kBlockEntrySize;
  size_t n = std::min(claimed, fits);
  entries_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const char* p = bytes.data() + 2 + i * kBlockEntrySize;
    int32_t record = unsignedRecords ? readU16(p + 23) : readI16(p + 23);
    entries_.push_back({std::string(readField(p, 23)), record});
  }
}

long BlockIndex::blockFor(std::string_view word) const {
  long found = -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (compareNoCase(word, entries_[i].word) < 0) break;
    found = static_cast<long>(i);
  }
  return found;
}

std::vector<WordRecord> readWordRecords(DataReader& file, long firstRecord, int count) {
  std::vector<WordRecord> records;
  if (firstRecord < 0 || count <= 0) return records;
  std::string_view bytes = file.viewUpTo(static_cast<int64_t>(firstRecord) * kWordRecordSize,
                                         static_cast<size_t>(count) * kWordRecordSize);
  size_t n = bytes.size() / kWordRecordSize;
  records.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const char* p = bytes.data() + i * kWordRecordSize;
    records.push_back({std::string(readField(p, 24)), static_cast<uint8_t>(p[24]), readI32(p + 25)});
  }
  return records;
}

std::vector<std::string> readListWords(DataReader& file, int32_t offset, int count) {
  std::vector<std::string> words;
  if (offset < 0 || count <= 0) return words;
  std::string_view bytes = file.viewUpTo(offset, static_cast<size_t>(count) * kListWordSize);
  size_t n = bytes.size() / kListWordSize;
  for (size_t i = 0; i < n; ++i) words.emplace_back(readField(bytes.data() + i * kListWordSize, kListWordSize));
  return words;
}

}  // namespace kes::search
