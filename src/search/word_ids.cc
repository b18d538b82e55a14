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

uint64_t readU64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}

void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint64_t codeKey(const char* p) {
  uint64_t key = 0;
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
    const int16_t count = index.hitCount(w);
    if (offset < 0 || count <= 0 || static_cast<size_t>(offset) >= hitBytes.size()) continue;
    size_t n = std::min(static_cast<size_t>(count), kMaxHitsPerWord);
    n = std::min(n, (hitBytes.size() - static_cast<size_t>(offset)) / kHitRecordSize);
    keys.clear();
    for (size_t i = 0; i < n; ++i) keys.push_back(codeKey(hitBytes.data() + offset + i * kHitRecordSize));
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) return false;
  }
  return true;
}

}  // namespace

uint64_t fingerprintOf(std::string_view bytes) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  auto mix = [&](uint64_t w) {
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) mix(readU64(bytes.data() + i));
  char tail[8] = {};
  std::memcpy(tail, bytes.data() + i, bytes.size() - i);
  mix(readU64(tail));
  return h;
}

std::string makeWordIds(std::string_view indexBytes, std::string_view hitBytes) {
  if (hitBytes.size() % kHitRecordSize != 0) return {};
  const size_t records = hitBytes.size() / kHitRecordSize;
  std::vector<uint64_t> codes;
  codes.reserve(records);
  for (size_t r = 0; r < records; ++r) codes.push_back(codeKey(hitBytes.data() + r * kHitRecordSize));
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  if (codes.size() > kWordIdsMaxCodes || records > UINT32_MAX) return {};

  std::string out(kWordIdsMagic);
  putU32(out, static_cast<uint32_t>(codes.size()));
  putU32(out, static_cast<uint32_t>(records));
  const uint64_t print = fingerprintOf(indexBytes);
  putU32(out, static_cast<uint32_t>(print));
  putU32(out, static_cast<uint32_t>(print >> 32));
  putU32(out, hitsUnique(indexBytes, hitBytes) ? kWordIdsUniqueHits : 0);
  putU32(out, 0);
  out.reserve(kWordIdsHeaderSize + 4 * records);
  for (size_t r = 0; r < records; ++r) {
    const char* p = hitBytes.data() + r * kHitRecordSize;
    const auto id = static_cast<uint32_t>(std::lower_bound(codes.begin(), codes.end(), codeKey(p)) - codes.begin());
    const uint32_t type = PackedCode::FromBytes(reinterpret_cast<const uint8_t*>(p)).CodeType();
    putU32(out, id | type << 24);
  }
  return out;
}

WordIds::WordIds(const std::string& path, std::string_view indexBytes, int64_t hitFileSize) {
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
  const bool matches = hitFileSize >= 0 && hitFileSize % static_cast<int64_t>(kHitRecordSize) == 0 &&
                       static_cast<uint64_t>(recordCount_) * kHitRecordSize == static_cast<uint64_t>(hitFileSize) &&
                       mapSize_ - kWordIdsHeaderSize == static_cast<uint64_t>(recordCount_) * 4 &&
                       codeCount_ <= kWordIdsMaxCodes && print == fingerprintOf(indexBytes);
  if (matches) entries_ = reinterpret_cast<const unsigned char*>(map_ + kWordIdsHeaderSize);
}

WordIds::~WordIds() {
  if (map_) munmap(const_cast<char*>(map_), mapSize_);
}

const unsigned char* WordIds::entries(int64_t first, size_t count) const {
  if (!entries_ || first < 0 || static_cast<uint64_t>(first) > recordCount_ ||
      count > recordCount_ - static_cast<uint64_t>(first))
    return nullptr;
  return entries_ + 4 * first;
}

}  // namespace kes::search
