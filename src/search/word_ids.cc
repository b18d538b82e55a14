/*
 * Builds and reads the word-id file. makeWordIds numbers the distinct six-byte codes of the hit
 * file in ascending order and writes the header, one u32 per hit record and the optional term
 * counts. WordIds maps such a file and accepts it only when its sizes, word count and fingerprint
 * match the files it was made from. entries and termCount then read from the mapping.
 * fingerprintOf combines the fingerprints of each source file in order.
 */
#include "search/word_ids.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "codes/packed_code.h"
#include "search/data_reader.h"
#include "search/word_index.h"

namespace kes::search {
namespace {

// Little-endian, in one load: the fingerprint reads megabytes through it when a window opens.
uint64_t readU64(const char* p) {
  // memcpy makes the load safe at any alignment, and a big-endian host swaps the bytes so that the
  // value read is always the little-endian one.
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

void putU32(std::string& out, uint32_t v) {
  // Low byte first, matching the little-endian layout that readU64 and readI32 read back.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint64_t codeKey(const char* p) {
  uint64_t key = 0;
  // The first six bytes are packed high byte first, so comparing keys as numbers orders codes by
  // their bytes. For example, bytes 01 02 03 04 05 06 give 0x010203040506.
  for (int i = 0; i < 6; ++i) key = (key << 8) | static_cast<uint8_t>(p[i]);
  return key;
}

// Whether any word's hit records (as the engine reads them) name a code twice.
bool hitsUnique(std::string_view indexBytes, std::string_view hitBytes) {
  WordIndex index;
  index.load(std::string(indexBytes));
  std::vector<uint64_t> keys;
  for (size_t w = 0; w < index.size(); ++w) {
    const int32_t offset = index.hitOffset(w);
    // The records are clipped by hitRecordsRead, as the search clips them, so the flag describes
    // exactly what a search will see.
    const size_t n = hitRecordsRead(offset, index.hitCount(w), static_cast<int64_t>(hitBytes.size()));
    keys.clear();
    for (size_t i = 0; i < n; ++i) keys.push_back(codeKey(hitBytes.data() + offset + i * kHitRecordSize));
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) return false;
  }
  return true;
}

}  // namespace

uint64_t fingerprintOf(const std::vector<std::string_view>& files) {
  uint64_t h = files.size();
  // The count seeds the hash and each step multiplies before adding, so both the order of the
  // files and their number change the result.
  for (std::string_view f : files) h = h * 0x9E3779B97F4A7C15ull + fingerprintOf(f);
  return h;
}

uint64_t fingerprintOf(std::string_view bytes) {
  // The size enters the seed because the tail is padded with zeros. Without it, "ab" and "ab\0"
  // would hash alike.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  auto mix = [&](uint64_t w) {
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) mix(readU64(bytes.data() + i));
  char tail[8] = {};
  if (i < bytes.size()) std::memcpy(tail, bytes.data() + i, bytes.size() - i);
  // The last, partly filled word is mixed even when it is empty, so an input whose length is a
  // multiple of 8 still takes one extra zero word.
  mix(readU64(tail));
  return h;
}

std::string makeWordIds(const std::vector<std::string_view>& sources, std::string_view hitBytes,
                        const std::vector<TermCounts>& termCounts) {
  if (hitBytes.size() % kHitRecordSize != 0 || sources.size() != kWordIdsSources.size()) return {};
  const std::string_view indexBytes = sources[0];
  const size_t words = indexBytes.size() / kWordEntrySize;
  // termCounts must be empty or have exactly one entry per whole 32-byte-spaced index entry of
  // sources[0]; any other size yields an empty result.
  if (!termCounts.empty() && termCounts.size() != words) return {};
  const size_t records = hitBytes.size() / kHitRecordSize;
  std::vector<uint64_t> codes;
  codes.reserve(records);
  for (size_t r = 0; r < records; ++r) codes.push_back(codeKey(hitBytes.data() + r * kHitRecordSize));
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  // Numbers must fit the 24 low bits of an entry, and the record count must fit its u32 header
  // field.
  if (codes.size() > kWordIdsMaxCodes || records > UINT32_MAX) return {};

  std::string out(kWordIdsMagic);
  putU32(out, static_cast<uint32_t>(codes.size()));
  putU32(out, static_cast<uint32_t>(records));
  const uint64_t print = fingerprintOf(sources);
  // The low half goes first, so the reader gets the fingerprint back with one 64-bit little-endian
  // read at offset 16.
  putU32(out, static_cast<uint32_t>(print));
  putU32(out, static_cast<uint32_t>(print >> 32));
  putU32(out, (hitsUnique(indexBytes, hitBytes) ? kWordIdsUniqueHits : 0) | (termCounts.empty() ? 0 : kWordIdsTermCounts));
  putU32(out, static_cast<uint32_t>(words));
  out.reserve(kWordIdsHeaderSize + 4 * records + 10 * termCounts.size());
  for (size_t r = 0; r < records; ++r) {
    const char* p = hitBytes.data() + r * kHitRecordSize;
    // Every key is in codes, so lower_bound finds its exact position, which is the code's number.
    // The code type takes the top 8 bits.
    const auto id = static_cast<uint32_t>(std::lower_bound(codes.begin(), codes.end(), codeKey(p)) - codes.begin());
    const uint32_t type = PackedCode::FromBytes(reinterpret_cast<const uint8_t*>(p)).CodeType();
    putU32(out, id | type << 24);
  }
  // Five u16 counts per word are written low byte first, 10 bytes per word, in the order of the
  // words.
  for (const TermCounts& counts : termCounts)
    for (uint16_t n : counts) {
      out.push_back(static_cast<char>(n & 0xFF));
      out.push_back(static_cast<char>(n >> 8));
    }
  return out;
}

// Any failure leaves entries_ null, so usable() is false. A mapping whose header does not match
// stays mapped until the destructor.
WordIds::WordIds(const std::string& path, uint64_t fingerprint, int64_t hitFileSize, size_t indexWords) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st{};
  if (fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(kWordIdsHeaderSize)) {
    void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      map_ = static_cast<const char*>(map);
      mapSize_ = static_cast<size_t>(st.st_size);
    }
  }
  ::close(fd);
  if (!map_ || std::string_view(map_, kWordIdsMagic.size()) != kWordIdsMagic) return;
  codeCount_ = static_cast<uint32_t>(readI32(map_ + 8));
  recordCount_ = static_cast<uint32_t>(readI32(map_ + 12));
  const uint64_t print = readU64(map_ + 16);
  flags_ = static_cast<uint32_t>(readI32(map_ + 24));
  wordCount_ = static_cast<uint32_t>(readI32(map_ + 28));
  const uint64_t numbersSize = static_cast<uint64_t>(recordCount_) * 4;
  const uint64_t countsSize = (flags_ & kWordIdsTermCounts) ? static_cast<uint64_t>(wordCount_) * 10 : 0;
  // The file must describe exactly the current hit file and index: the record count must match the
  // hit file's size, the body size must equal the numbers plus the counts with nothing left over,
  // and the fingerprint must match.
  const bool matches = hitFileSize >= 0 &&
                       static_cast<uint64_t>(recordCount_) * kHitRecordSize == static_cast<uint64_t>(hitFileSize) &&
                       mapSize_ - kWordIdsHeaderSize == numbersSize + countsSize && wordCount_ == indexWords &&
                       codeCount_ <= kWordIdsMaxCodes && print == fingerprint;
  if (!matches) return;
  entries_ = reinterpret_cast<const unsigned char*>(map_ + kWordIdsHeaderSize);
  if (countsSize) counts_ = entries_ + numbersSize;
}

WordIds::~WordIds() {
  if (map_) munmap(const_cast<char*>(map_), mapSize_);
}

// Bit i of categoryMask selects type i in the header's order. For example, mask 0b10100 adds the
// CPT and ICD-10-CM counts. An unknown count of any of the five types makes the answer -1, even
// when its type is not in the mask.
long WordIds::termCount(size_t entry, uint32_t categoryMask) const {
  if (!counts_ || entry >= wordCount_) return -1;
  const unsigned char* p = counts_ + entry * 10;
  long total = 0;
  for (int type = 0; type < 5; ++type) {
    const auto n = static_cast<uint16_t>(p[2 * type] | p[2 * type + 1] << 8);
    if (n == kUnknownTermCount) return -1;
    if (categoryMask & (1u << type)) total += n;
  }
  return total;
}

const unsigned char* WordIds::entries(int64_t first, size_t count) const {
  // The test is written as count > recordCount - first so that first + count cannot overflow.
  // first equal to recordCount with a count of 0 returns the end of the entries.
  if (!entries_ || first < 0 || static_cast<uint64_t>(first) > recordCount_ ||
      count > recordCount_ - static_cast<uint64_t>(first))
    return nullptr;
  return entries_ + 4 * first;
}

}  // namespace kes::search
