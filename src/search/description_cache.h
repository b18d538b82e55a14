// What result lines show of a code, by code: its description and, on the line of a dotted ICD
// code, its parents' part. Parents and frequent codes recur on many lines and from search to
// search, so the owner of the result trees may keep one cache for all of them. A lookup is one
// probe of an open-addressing table and one read of a compact entry: a node-based map, or
// string objects between the table and the text, spent most of a grouping in cache misses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"
#include "search/code_map.h"

namespace kes::search {

class DescriptionCache {
 public:
  // The description of `code`; `fetch` (returning std::optional<std::string>, and not using
  // this cache) is asked on the first lookup only. The text stays in place until clear().
  template <typename Fetch>
  std::optional<std::string_view> get(const PackedCode& code, Fetch&& fetch) {
    auto [at, added] = index_.insert(code, static_cast<int32_t>(entries_.size()));
    if (added) {
      Entry& entry = entries_.emplace_back();
      std::optional<std::string> text = fetch();
      entry.described = text.has_value();
      if (text) entry.description = store(*text);
    }
    const Entry& entry = entries_[static_cast<size_t>(*at)];
    if (!entry.described) return std::nullopt;
    return entry.description;
  }

  // The parents' part of the line of `code` written as `text`, built by `make(std::string&)`
  // on the first call. `code` must have been looked up with get(). The text stays in place
  // until clear(), unless `code` was first written another way (then until the next call).
  template <typename Make>
  std::string_view chain(const PackedCode& code, std::string_view text, Make&& make) {
    const size_t at = static_cast<size_t>(*index_.find(code));
    if (entries_[at].chained && entries_[at].chainText == text) return entries_[at].chain;
    std::string built;
    make(built);  // may look up other codes, which can move the entries
    Entry& entry = entries_[at];
    if (entry.chained) {
      other_ = std::move(built);
      return other_;
    }
    entry.chained = true;
    entry.chainText = store(text);
    entry.chain = store(built);
    return entry.chain;
  }

  size_t size() const { return index_.size(); }
  void clear() {
    index_.reset(0);
    entries_.clear();
    blocks_.clear();
    blockUsed_ = kBlockSize;
  }

 private:
  struct Entry {
    bool described = false, chained = false;
    std::string_view description, chainText, chain;  // into blocks_
  };
  // Texts are copied end to end into blocks that never move, so views into them stay valid.
  static constexpr size_t kBlockSize = 64 * 1024;

  std::string_view store(std::string_view text) {
    if (blockUsed_ + text.size() > kBlockSize || blocks_.empty()) {
      blocks_.push_back(std::make_unique<char[]>(std::max(kBlockSize, text.size())));
      blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    text.copy(at, text.size());
    blockUsed_ += text.size();
    return {at, text.size()};
  }

  CodeMap index_;  // code -> position in entries_
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t blockUsed_ = kBlockSize;
  std::string other_;  // a chain for a second way of writing a code
};

}  // namespace kes::search
