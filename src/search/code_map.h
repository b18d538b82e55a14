// A small open-addressing map from packed codes to 32-bit values, reused across searches:
// hit lists hold thousands of codes and a node-based map would allocate for each.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "codes/packed_code.h"

namespace kes::search {

class CodeMap {
 public:
  static uint64_t keyOf(const PackedCode& code) {
    uint64_t key = 0;
    for (uint8_t b : code.bytes()) key = (key << 8) | b;
    return key + 1;  // 0 marks a free slot
  }

  // Empties the map, making room for `expected` codes. Slots of earlier generations count
  // as free, so emptying costs nothing however large the table has grown.
  void reset(size_t expected) {
    size_ = 0;
    if (++generation_ == 0) {
      std::fill(slots_.begin(), slots_.end(), Slot{});
      generation_ = 1;
    }
    size_t capacity = slots_.empty() ? 16 : slots_.size();
    while (capacity < expected * 2) capacity <<= 1;
    if (capacity != slots_.size()) rehash(capacity);
  }
  // The value of `code`, or null.
  int32_t* find(const PackedCode& code) {
    if (slots_.empty()) return nullptr;
    const uint64_t key = keyOf(code);
    for (size_t i = hash(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].generation != generation_) return nullptr;
      if (slots_[i].key == key) return &slots_[i].value;
    }
  }
  // Inserts `code` with `value` unless present; returns its value and whether it was added.
  std::pair<int32_t*, bool> insert(const PackedCode& code, int32_t value) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    const uint64_t key = keyOf(code);
    size_t i = hash(key);
    for (; slots_[i].generation == generation_; i = (i + 1) & (slots_.size() - 1))
      if (slots_[i].key == key) return {&slots_[i].value, false};
    slots_[i] = {key, value, generation_};
    ++size_;
    return {&slots_[i].value, true};
  }
  size_t size() const { return size_; }

 private:
  struct Slot {
    uint64_t key = 0;
    int32_t value = 0;
    uint32_t generation = 0;
  };
  // Fibonacci hashing: the top bits of the product depend on every bit of the key.
  size_t hash(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  void rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    shift_ = 64 - std::countr_zero(capacity);
    for (const Slot& s : old)
      if (s.generation == generation_) {
        size_t i = hash(s.key);
        while (slots_[i].generation == generation_) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = s;
      }
  }
  std::vector<Slot> slots_;
  size_t size_ = 0;
  int shift_ = 64;
  uint32_t generation_ = 1;
};

}  // namespace kes::search
