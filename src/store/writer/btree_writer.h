// Builds the master B-tree file from keys in store order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codes/packed_code.h"

namespace kes::store {

struct BTreeKey {
  PackedCode code;
  uint32_t flags;       // presence flags (31 bits)
  int32_t entryOffset;  // offset of the index entry in the index file
};

// Keys sorted by order value, bytes breaking ties. Leaves hold up to 400 keys and never split
// a run of equal order values (descent compares order values only). False with `error` set
// when the keys do not fit the page limit.
bool buildBTree(const std::vector<BTreeKey>& keys, std::vector<uint8_t>* file, std::string* error);

}  // namespace kes::store
