// Groups ranked word-search codes under their ancestors, then lists the tree depth-first as
// result lines. Groups come in the order of their best code. ICD codes go under their
// category, each level of their path once, siblings in book order; CPT and HCPCS codes under
// their book-section range (numeric CPT codes after their heading code), in rank order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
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
  TSearchNode* lastChild = nullptr;  // codes without a dot are appended: no walk along the children
};

// The first node put under each short text. Keys are views into the nodes' own texts, which
// never move; a grouping looks up every ranked code here, so no key is ever allocated.
class FirstNodeIndex {
 public:
  TSearchNode* find(std::string_view key) const;
  // Keeps the node already under `key`, if any.
  void add(std::string_view key, TSearchNode* node);

 private:
  struct Slot {
    std::string_view key;
    TSearchNode* node = nullptr;
  };
  size_t slotOf(std::string_view key) const;  // where `key` is, or the free slot it would take
  std::vector<Slot> slots_;
  size_t size_ = 0;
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
  size_t nodeCount() const;
  TSearchNode* makeNode(const PackedCode& code, std::string_view text, float key);
  TSearchNode* appendTop(const PackedCode& code, std::string_view text);
  // Inserts under `parent` by the sibling rules; null when the code is already there.
  TSearchNode* addChild(TSearchNode* parent, const PackedCode& code, std::string_view text);
  // The range node whose first code is a CPT code's heading, if one is listed.
  TSearchNode* findAttachNode(const std::string& t) const;
  // A code's category node (appended when new), keyed by text within its book.
  TSearchNode* categoryNode(std::string_view category, const std::string& t, const PackedCode& k, uint32_t type);
  // The child of `parent` with `text`, inserted in text order when new.
  TSearchNode* childWithText(TSearchNode* parent, const PackedCode& code, std::string_view text);
  // Adds the levels of code `t` (`k` read as a code) from its category down.
  void addIcd(const std::string& t, const PackedCode& k, uint32_t type);
  // Appends what follows "~" on the line of a dotted ICD code: its parents' descriptions and
  // the line end.
  void appendParentChain(std::string& chain, std::string_view t, uint32_t type) const;

  // The description part of a code's record, fetched once per cache.
  std::optional<std::string_view> description(const PackedCode& code) const;

  const CodeCatalog& catalog_;
  const CodeRanges& ranges_;
  // Nodes live in chunks that are never filled beyond their reserved size, so they never move,
  // and a grouping allocates a few chunks rather than one block per node.
  std::vector<std::vector<TSearchNode>> chunks_;
  TSearchNode root_;
  // Top-level range nodes by text (a CPT heading may be one) and by first code, and the
  // category nodes of each book (ICD-9-CM diagnoses, procedures, ICD-10-CM, any other) by text.
  FirstNodeIndex topByText_, rangeByFirst_;
  std::array<FirstNodeIndex, 4> categories_;
  mutable DescriptionCache ownDescriptions_;
  DescriptionCache& descriptions_;
  int added_ = 0;
};

// Reads a code text the way a code of `type` is read (ICD-10-CM and ICD-9-CM diagnosis
// forms where the automatic reading could mistake them).
PackedCode readCodeAs(std::string_view text, uint32_t type);

}  // namespace kes::search
