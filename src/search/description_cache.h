// Descriptions as result lines show them, by code. Parents and frequent codes recur on many
// lines and from search to search, so the owner of the result trees may keep one cache for
// all of them. Open addressing: a node-based map spent most of a grouping in bucket walks.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "codes/packed_code.h"
#include "search/code_map.h"

namespace kes::search {

class DescriptionCache {
 public:
  // The entry of `code` (stable until clear()), and whether it was just made (empty).
  std::pair<std::optional<std::string>*, bool> entry(const PackedCode& code) {
    auto [at, added] = index_.insert(code, static_cast<int32_t>(entries_.size()));
    if (added) entries_.emplace_back();
    return {&entries_[static_cast<size_t>(*at)], added};
  }
  size_t size() const { return entries_.size(); }
  void clear() {
    index_.reset(0);
    entries_.clear();
  }

 private:
  CodeMap index_;
  std::deque<std::optional<std::string>> entries_;  // a deque keeps entries in place as it grows
};

}  // namespace kes::search
