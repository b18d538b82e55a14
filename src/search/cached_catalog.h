// A catalog that remembers which codes exist, CPT headings and sequence numbers of another
// (descriptions are passed through: result grouping keeps them in the form it shows). Successive
// searches of one lookup window group many of the same codes, and every store answer walks
// the master B-tree; a remembered answer costs one hash lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "search/code_catalog.h"
#include "search/code_map.h"

namespace kes::search {

class CachedCatalog final : public CodeCatalog {
 public:
  // `source` must outlive the object and must not change while it is in use.
  explicit CachedCatalog(const CodeCatalog& source) : source_(source) {}

  std::optional<std::string> descriptionRecord(const PackedCode& code) const override {
    return source_.descriptionRecord(code);
  }
  bool contains(const PackedCode& code) const override;
  std::optional<std::string> enclosingHeading(std::string_view cptCode) const override;
  uint32_t cptSequence(std::string_view codeText) const override;

 private:
  const CodeCatalog& source_;
  mutable CodeMap present_;  // 1: in the store, 0: not
  mutable std::unordered_map<std::string, std::optional<std::string>> headings_;
  mutable std::unordered_map<std::string, uint32_t> sequences_;
};

}  // namespace kes::search
