#include "search/search_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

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
  for (int i = 0; i <= kSamples && size > 0; ++i) {
    // The last sample ends at the end of the file.
    const uint64_t at = i == kSamples ? (size > kSampleBytes ? size - kSampleBytes : 0) : size * static_cast<uint64_t>(i) / kSamples;
    const ssize_t got = pread(fd, buffer, kSampleBytes, static_cast<off_t>(at));
    if (got > 0) h = mixBytes(h, buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return h;
}

uint16_t loadU16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

uint64_t loadU64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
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
  if (!map_ || std::memcmp(map_, kSearchFileMagic.data(), kSearchFileMagic.size()) != 0) return;
  codes_ = loadU32(map_ + 8);
  words_ = loadU32(map_ + 12);
  hits_ = loadU32(map_ + 16);
  chains_ = loadU32(map_ + 20);
  ranges_ = loadU32(map_ + 24);
  lineBytes_ = loadU32(map_ + 28);
  const uint64_t bound = loadU64(map_ + 32);
  const uint64_t size = kSearchHeaderSize + uint64_t{codes_} * kCodeEntrySize + uint64_t{words_} * kWordEntryBytes +
                        uint64_t{hits_} * kHitEntrySize + uint64_t{codes_} * kNodeSize +
                        uint64_t{chains_} * kChainEntrySize + uint64_t{ranges_} * kRangeEntrySize + lineBytes_;
  if (size != mapSize_ || bound != binding || words_ != indexWords || codes_ > kMaxCodeNumbers ||
      ranges_ > kNoRangeSlot)
    return;
  codeTable_ = map_ + kSearchHeaderSize;
  wordTable_ = codeTable_ + size_t{codes_} * kCodeEntrySize;
  hitTable_ = wordTable_ + size_t{words_} * kWordEntryBytes;
  nodeTable_ = hitTable_ + size_t{hits_} * kHitEntrySize;
  chainTable_ = nodeTable_ + size_t{codes_} * kNodeSize;
  rangeTable_ = chainTable_ + size_t{chains_} * kChainEntrySize;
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
  size_t lo = 0, hi = codes_;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (std::memcmp(codeTable_ + mid * kCodeEntrySize, code.bytes().data(), 6) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < codes_ && std::memcmp(codeTable_ + lo * kCodeEntrySize, code.bytes().data(), 6) == 0)
    return static_cast<long>(lo);
  return -1;
}

const unsigned char* SearchFile::hits(size_t word, size_t& count) const {
  count = 0;
  if (!base_ || word >= words_) return nullptr;
  const unsigned char* w = wordTable_ + word * kWordEntryBytes;
  const uint32_t first = loadU32(w), n = loadU32(w + 4);
  if (first > hits_ || n > hits_ - first) return nullptr;
  count = n;
  return hitTable_ + size_t{first} * kHitEntrySize;
}

std::string_view SearchFile::text(uint32_t offset, uint32_t length) const {
  if (offset > lineBytes_ || length > lineBytes_ - offset) return {};
  return {reinterpret_cast<const char*>(lines_) + offset, length};
}

SearchFile::Node SearchFile::node(uint32_t number) const {
  Node n;
  if (!base_ || number >= codes_) return n;
  const unsigned char* p = nodeTable_ + size_t{number} * kNodeSize;
  const char* codeText = reinterpret_cast<const char*>(p);
  n.text = std::string_view(codeText, strnlen(codeText, 8));
  std::memcpy(&n.key, p + 8, 4);
  const uint32_t lineOffset = loadU32(p + 12);
  const uint16_t lineLength = loadU16(p + 16);
  n.headLength = loadU16(p + 18);
  n.link = loadU32(p + 20);
  n.rangeSlot = loadU16(p + 24);
  n.chainLength = p[26];
  const uint8_t kind = p[27];
  n.type = codeTable_[size_t{number} * kCodeEntrySize + 6];
  n.line = text(lineOffset, lineLength);
  // A record that does not hold together is left to the general tree.
  const bool whole = n.line.size() == lineLength && n.headLength <= lineLength && std::isfinite(n.key) &&
                     (kind == static_cast<uint8_t>(NodeKind::Icd) || kind == static_cast<uint8_t>(NodeKind::Ranged)) &&
                     !n.text.empty();
  if (whole) n.kind = static_cast<NodeKind>(kind);
  return n;
}

uint32_t SearchFile::chainEntry(uint32_t i) const {
  if (!base_ || i >= chains_) return UINT32_MAX;
  return loadU32(chainTable_ + size_t{i} * kChainEntrySize);
}

SearchFile::Range SearchFile::range(uint16_t slot) const {
  Range r;
  if (!base_ || slot >= ranges_) return r;
  const unsigned char* p = rangeTable_ + size_t{slot} * kRangeEntrySize;
  r.textKey = loadU64(p);
  r.line = text(loadU32(p + 8), loadU16(p + 12));
  r.textNumber = loadU32(p + 16);
  return r;
}

}  // namespace kes::search
