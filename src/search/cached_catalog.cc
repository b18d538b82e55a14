/*
 * Memoises the existence, heading and sequence answers of a wrapped catalog: the first question
 * for a key reaches the source, and its answer, empty ones included, is stored.
 */
#include "search/cached_catalog.h"

namespace kes::search {
namespace {

// Bounds the memory of a long-lived window: a full map starts again empty.
constexpr size_t kMaxRemembered = 40000;

template <typename Map, typename Key, typename Fetch>
const typename Map::mapped_type& remembered(Map& map, const Key& key, Fetch fetch) {
  if (auto it = map.find(key); it != map.end()) return it->second;
  // At the cap the whole map is cleared rather than evicting one entry: with 40000 entries, the
  // next miss empties it and leaves just the new answer.
  if (map.size() >= kMaxRemembered) map.clear();
  return map.emplace(key, fetch()).first->second;
}

}  // namespace

bool CachedCatalog::contains(const PackedCode& code) const {
  if (const int32_t* known = present_.find(code)) return *known != 0;
  if (present_.size() >= kMaxRemembered) present_.reset(0);
  return *present_.insert(code, source_.contains(code) ? 1 : 0).first != 0;
}

std::optional<std::string> CachedCatalog::enclosingHeading(std::string_view cptCode) const {
  return remembered(headings_, std::string(cptCode), [&] { return source_.enclosingHeading(cptCode); });
}

uint32_t CachedCatalog::cptSequence(std::string_view codeText) const {
  return remembered(sequences_, std::string(codeText), [&] { return source_.cptSequence(codeText); });
}

}  // namespace kes::search
