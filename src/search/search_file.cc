/*
 * Maps a prebuilt search file and exposes its tables, accepting it only if it matches the current
 * data. searchFileBinding hashes the size and sampled bytes of a fixed list of source files. The
 * constructor compares that value, the header counts and the exact file size with what it expects,
 * and only when all of them agree does it set base_ and the table pointers. code, numberOf,
 * wordHits and termList check base_, so a missing or rejected file answers as an empty one.
 */
#include "search/search_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kes::search {
namespace {

constexpr int kSamples = 64;
constexpr size_t kSampleBytes = 64;

uint64_t mix(uint64_t h, uint64_t v) {
  h = (h ^ v) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 32);
}

uint64_t mixBytes(uint64_t h, const char* p, size_t n) {
  for (size_t i = 0; i < n; i += 8) {
    // Each 8-byte chunk becomes one word; a short last chunk is zero-padded, so n need not be a
    // multiple of 8.
    uint64_t w = 0;
    std::memcpy(&w, p + i, std::min<size_t>(8, n - i));
    h = mix(h, w);
  }
  return h;
}

// The size of a file and bytes sampled evenly across it; a missing file mixes in -1.
uint64_t sampledFingerprint(uint64_t h, const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st{};
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    return mix(h, ~uint64_t{0});
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  h = mix(h, size);
  char buffer[kSampleBytes];
  // Takes 65 samples of up to 64 bytes each: 64 samples start at i*size/64, and one more ends at
  // the end of the file. For a size of 6400 they start at 0, 100, …, 6300 and 6336; an empty file
  // mixes in only its size.
  for (int i = 0; i <= kSamples && size > 0; ++i) {
    // The last sample ends at the end of the file.
    const uint64_t at = i == kSamples ? (size > kSampleBytes ? size - kSampleBytes : 0) : size * static_cast<uint64_t>(i) / kSamples;
    const ssize_t got = pread(fd, buffer, kSampleBytes, static_cast<off_t>(at));
    // A short read mixes only the bytes it got, and a failed read mixes nothing.
    if (got > 0) h = mixBytes(h, buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return h;
}


}  // namespace

const std::vector<std::string_view>& searchFileSources() {
  static const std::vector<std::string_view> kSources = {
      "searchresults.idx", "searchresults.dat", "synonyms.sdx",  "synonyms.idx",   "synonyms.dat",
      "roots_actual.idx",  "roots_actual.dat",  "roots_family.dat", "ch_ranges.idx", "ch_ranges.dat",
      "mdix_btree.idx",    "mdix.idx",          "mdix.dat",      "ch_tabular.sdx", "code_seq.idx",
      "code_seq_bycode.idx"};
  return kSources;
}

uint64_t searchFileBinding(const std::string& dataDir) {
  // The hash runs over the sources in list order, so reordering searchFileSources changes every
  // binding.
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (std::string_view name : searchFileSources()) h = sampledFingerprint(h, dataDir + std::string(name));
  return h;
}

SearchFile::SearchFile(const std::string& dataDir, size_t indexWords, uint64_t binding) {
  const std::string path = dataDir + std::string(kSearchFileName);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st{};
  if (fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(kSearchHeaderSize)) {
    void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      map_ = static_cast<const unsigned char*>(map);
      mapSize_ = static_cast<size_t>(st.st_size);
    }
  }
  ::close(fd);
  // A file that cannot be mapped or lacks the magic leaves base_ null; a file that was mapped but
  // is rejected stays mapped until the destructor.
  if (!map_ || std::memcmp(map_, kSearchFileMagic.data(), kSearchFileMagic.size()) != 0) return;
  codes_ = loadU32(map_ + 8);
  words_ = loadU32(map_ + 12);
  hits_ = loadU32(map_ + 16);
  ranges_ = loadU32(map_ + 24);
  lineBytes_ = loadU32(map_ + 28);
  const uint64_t bound = loadU64(map_ + 32);
  bitmaps_ = loadU32(map_ + 40);
  termEntries_ = loadU32(map_ + 44);
  weights_ = loadU32(map_ + 48);
  termBitmaps_ = loadU32(map_ + 52);
  // Each bitmap takes m*12 bytes: m 8-byte words of bits followed by m 4-byte ranks, laid out as
  // wordHits and termList read them.
  const uint64_t m = bitmapWords(codes_);
  const uint64_t beforeSlots = kSearchHeaderSize + uint64_t{codes_} * kCodeEntrySize +
                               uint64_t{words_} * kWordEntryBytes + uint64_t{hits_} * kHitEntrySize +
                               uint64_t{bitmaps_} * m * 12 + uint64_t{words_} * kTermEntryBytes +
                               uint64_t{termEntries_} * 4 + uint64_t{weights_} * 4 + uint64_t{termBitmaps_} * m * 12 +
                               uint64_t{codes_} * kNodeSize;
  // The per-code slots start at the first multiple of kSlotSize after the tables.
  const uint64_t slots = (beforeSlots + kSlotSize - 1) / kSlotSize * kSlotSize;  // a slot per cache line
  const uint64_t size = slots + uint64_t{codes_} * kSlotSize + uint64_t{ranges_} * kRangeEntrySize + lineBytes_;
  // Any mismatch in size, binding or word count, or a count over its limit, leaves base_ null, so
  // the pointers below are set only for a consistent file.
  if (size != mapSize_ || bound != binding || words_ != indexWords || codes_ > kMaxCodeNumbers ||
      ranges_ > kNoRangeSlot)
    return;
  // The tables follow one another in header order; these offsets repeat the size sum above term by
  // term.
  codeTable_ = map_ + kSearchHeaderSize;
  wordTable_ = codeTable_ + size_t{codes_} * kCodeEntrySize;
  hitTable_ = wordTable_ + size_t{words_} * kWordEntryBytes;
  bitmapTable_ = hitTable_ + size_t{hits_} * kHitEntrySize;
  termTable_ = bitmapTable_ + size_t{bitmaps_} * m * 12;
  termEntryTable_ = termTable_ + size_t{words_} * kTermEntryBytes;
  weightTable_ = termEntryTable_ + size_t{termEntries_} * 4;
  termBitmapTable_ = weightTable_ + size_t{weights_} * 4;
  nodeTable_ = termBitmapTable_ + size_t{termBitmaps_} * m * 12;
  slotTable_ = map_ + slots;
  rangeTable_ = slotTable_ + size_t{codes_} * kSlotSize;
  lines_ = rangeTable_ + size_t{ranges_} * kRangeEntrySize;
  base_ = map_;
}

SearchFile::~SearchFile() {
  if (map_) munmap(const_cast<unsigned char*>(map_), mapSize_);
}

PackedCode SearchFile::code(uint32_t number) const {
  if (!base_ || number >= codes_) return PackedCode();
  return PackedCode::FromBytes(codeTable_ + size_t{number} * kCodeEntrySize);
}

long SearchFile::numberOf(const PackedCode& code) const {
  if (!base_) return -1;
  // Lower-bound binary search on the first 6 bytes of each entry; the code table must be sorted by
  // those bytes.
  size_t lo = 0, hi = codes_;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (std::memcmp(codeTable_ + mid * kCodeEntrySize, code.bytes().data(), 6) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  // Returns the index of the first equal entry, or -1 when the code is absent or no file is
  // loaded.
  if (lo < codes_ && std::memcmp(codeTable_ + lo * kCodeEntrySize, code.bytes().data(), 6) == 0)
    return static_cast<long>(lo);
  return -1;
}

const unsigned char* SearchFile::hits(size_t word, size_t& count) const {
  const WordHits w = wordHits(word);
  count = w.count;
  return w.hits;
}

SearchFile::WordHits SearchFile::wordHits(size_t word) const {
  WordHits h;
  if (!base_ || word >= words_) return h;
  const unsigned char* w = wordTable_ + word * kWordEntryBytes;
  const uint32_t first = loadU32(w), n = loadU32(w + 4), bitmap = loadU32(w + 8);
  // Written as n > hits_ - first so that first + n cannot overflow.
  if (first > hits_ || n > hits_ - first) return h;
  h.hits = hitTable_ + size_t{first} * kHitEntrySize;
  h.count = n;
  // Bitmap numbers are 1-based; 0 or an out-of-range number means the word has no bitmap, and bits
  // and ranks keep their defaults.
  if (bitmap > 0 && bitmap <= bitmaps_) {
    const size_t m = bitmapWords(codes_);
    h.bits = bitmapTable_ + size_t{bitmap - 1} * m * 12;
    h.ranks = h.bits + m * 8;
  }
  return h;
}

SearchFile::TermList SearchFile::termList(size_t word) const {
  TermList t;
  if (!base_ || word >= words_) return t;
  const unsigned char* e = termTable_ + word * kTermEntryBytes;
  const uint32_t first = loadU32(e), n = loadU32(e + 4), weights = loadU32(e + 8), bitmap = loadU32(e + 12);
  // A count equal to kNoTermList marks a word that has no term list.
  if (n == kNoTermList || first > termEntries_ || n > termEntries_ - first || weights > weights_) return t;
  t.entries = termEntryTable_ + size_t{first} * 4;
  t.count = n;
  t.weights = weightTable_ + size_t{weights} * 4;
  // The weights run from this offset to the end of the weight table.
  t.weightCount = weights_ - weights;
  if (bitmap > 0 && bitmap <= termBitmaps_) {
    const size_t m = bitmapWords(codes_);
    t.bits = termBitmapTable_ + size_t{bitmap - 1} * m * 12;
    t.ranks = t.bits + m * 8;
  }
  return t;
}

}  // namespace kes::search
