// Groups ranked word-search codes under their ancestors: ICD codes under category and
// subcategory, CPT and HCPCS codes under their book-section range (and numeric CPT codes
// under their heading code), then lists the tree depth-first as result lines.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "codes/packed_code.h"
#include "search/code_catalog.h"
#include "search/code_ranges.h"
#include "search/description_cache.h"

namespace kes::search {

inline constexpr std::string_view kNoDescription = "<No description available>";

// One node; siblings are chained through `next`, children start at `firstChild`.
struct TSearchNode {
  PackedCode code;
  std::string text;  // the code's text (for a range node: the range's first code)
  float key = 0;     // sibling order
  bool range = false;
  TSearchNode* firstChild = nullptr;
  TSearchNode* next = nullptr;
};

class TSearchTree {
 public:
  // `descriptions`: a cache kept by the caller; null gives the tree its own.
  TSearchTree(const CodeCatalog& catalog, const CodeRanges& ranges, DescriptionCache* descriptions = nullptr);
  TSearchTree(const TSearchTree&) = delete;
  TSearchTree& operator=(const TSearchTree&) = delete;

  // Inserts a ranked code (called best first).
  void add(const PackedCode& code);
  // Appends one line per node, depth-first.
  void list(std::vector<std::string>& lines) const;
  int added() const { return added_; }
  const TSearchNode* first() const { return root_.firstChild; }

 private:
  TSearchNode* makeNode(const PackedCode& code, std::string text, bool range);
  // Inserts under `parent` by the sibling rules; null when an equal sibling exists.
  TSearchNode* addChild(TSearchNode* parent, const PackedCode& code, const std::string& text);
  TSearchNode* findAttachNode(const std::string& t, uint32_t type) const;
  void addPath(TSearchNode* node, const std::string& t, uint32_t type);
  // Appends "text^description"; false (nothing appended) when the code has no description.
  bool appendDescribed(std::string& line, const PackedCode& code, std::string_view text) const;
  // Appends the descriptions of a dotted ICD code's parents and the line end.
  void appendParentChain(std::string& line, const std::string& t, uint32_t type) const;

  // The description part of a code's record, fetched once per cache.
  const std::optional<std::string>& description(const PackedCode& code) const;

  const CodeCatalog& catalog_;
  const CodeRanges& ranges_;
  std::deque<TSearchNode> nodes_;
  TSearchNode root_;
  TSearchNode* lastTop_ = nullptr;
  // First top-level node by attach key (text cut at its dot, whether it ends in a digit), by
  // text, and range nodes by first code: top-level nodes are only ever appended.
  std::unordered_map<std::string, TSearchNode*> topByAttachKey_, topByText_, rangeByFirst_;
  mutable DescriptionCache ownDescriptions_;
  DescriptionCache& descriptions_;
  int added_ = 0;
};

// Reads a code text the way a code of `type` is read (ICD-10-CM and ICD-9-CM diagnosis
// forms where the automatic reading could mistake them).
PackedCode readCodeAs(const std::string& text, uint32_t type);

}  // namespace kes::search
