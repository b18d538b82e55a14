// Outcome of writing a set of store files.
#pragma once

#include <cstddef>
#include <string>

namespace kes::store {

struct StoreWriteResult {
  bool ok = false;
  std::string error;  // why writing failed; empty when ok
  size_t codes = 0;   // codes (master store) or lines (tabular set) written
};

}  // namespace kes::store
