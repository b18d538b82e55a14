#include "search/search_tree.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kes::search {
namespace {

constexpr size_t kDescriptionMax = 4000;
constexpr size_t kNodesPerChunk = 256;

std::string_view cutAtDot(std::string_view t) { return t.substr(0, t.find('.')); }

// The number a text starts with, as strtof reads it. Code texts are mostly plain decimals of
// a few digits. For those the quotient below is exact in double or rounded once, far too
// finely to cross a float rounding boundary the exact value does not, and then rounded to the
// float strtof gives. Anything else goes through strtof.
float leadingNumber(std::string_view t) {
  static constexpr double kPowersOfTen[] = {1, 10, 100, 1000};
  uint32_t value = 0;
  int digits = 0, decimals = -1;  // -1: no dot yet
  for (char c : t) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9' || digits == 7 || decimals == 3) return std::strtof(std::string(t).c_str(), nullptr);
    value = value * 10 + static_cast<uint32_t>(c - '0');
    ++digits;
    if (decimals >= 0) ++decimals;
  }
  if (digits == 0) return std::strtof(std::string(t).c_str(), nullptr);
  return static_cast<float>(value / kPowersOfTen[std::max(decimals, 0)]);
}

// Sibling order: ICD-10-CM codes by the sum of their characters, others by their number
// (E codes after, V codes after those).
float sortKey(std::string_view t, uint32_t type) {
  if (type == CT_ICD10CM) {
    float sum = 0;
    for (char c : t) sum += static_cast<unsigned char>(c);
    return sum;
  }
  if (t.empty()) return 0;
  size_t skip = std::isdigit(static_cast<unsigned char>(t[0])) ? 0 : 1;
  float key = leadingNumber(t.substr(skip));
  if (t[0] == 'E') key += 1000;
  if (t[0] == 'V') key += 2000;
  return key;
}

bool sameKey(float a, float b) { return std::fabs(a - b) < 0.001f; }

// FNV-1a: keys here are code texts of a few characters, where it beats a general string hash.
size_t hashText(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<size_t>(h ^ h >> 32);
}

// `prefix` of `t` read as a code of `type`, where `k` is `t` read as one.
PackedCode prefixCode(std::string_view prefix, std::string_view t, const PackedCode& k, uint32_t type) {
  if (prefix.size() == t.size()) return k;
  const size_t length = prefix.size() - (prefix.find('.') != std::string_view::npos ? 1 : 0);
  if (type == CT_ICD10CM && k.CodeType() == CT_ICD10CM && length >= 3) return k.Icd10Prefix(static_cast<int>(length));
  return readCodeAs(prefix, type);
}

}  // namespace

PackedCode readCodeAs(std::string_view text, uint32_t type) {
  if (type == CT_ICD10CM) return PackedCode::FromTextAs(text, 16);
  if (type == CT_ICD9_VOL12) return PackedCode::FromTextAs(text, 2);
  return PackedCode::FromText(text);
}

size_t FirstNodeIndex::slotOf(std::string_view key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hashText(key) & mask;; i = (i + 1) & mask)
    if (!slots_[i].node || slots_[i].key == key) return i;
}

TSearchNode* FirstNodeIndex::find(std::string_view key) const {
  return slots_.empty() ? nullptr : slots_[slotOf(key)].node;
}

void FirstNodeIndex::add(std::string_view key, TSearchNode* node) {
  if ((size_ + 1) * 2 > slots_.size()) {  // at most half full: probes stay short
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& s : old)
      if (s.node) slots_[slotOf(s.key)] = s;
  }
  Slot& slot = slots_[slotOf(key)];
  if (slot.node) return;
  slot = {key, node};
  ++size_;
}

TSearchTree::TSearchTree(const CodeCatalog& catalog, const CodeRanges& ranges, DescriptionCache* descriptions)
    : catalog_(catalog), ranges_(ranges), descriptions_(descriptions ? *descriptions : ownDescriptions_) {}

size_t TSearchTree::nodeCount() const {
  return chunks_.empty() ? 0 : (chunks_.size() - 1) * kNodesPerChunk + chunks_.back().size();
}

TSearchNode* TSearchTree::makeNode(const PackedCode& code, std::string_view text, float key) {
  if (chunks_.empty() || chunks_.back().size() == kNodesPerChunk) chunks_.emplace_back().reserve(kNodesPerChunk);
  return &chunks_.back().emplace_back(TSearchNode{code, std::string(text), key});
}

// Top-level nodes never have a dot: always appended.
TSearchNode* TSearchTree::appendTop(const PackedCode& code, std::string_view text) {
  TSearchNode* node = makeNode(code, text, sortKey(text, code.CodeType()));
  (root_.lastChild ? root_.lastChild->next : root_.firstChild) = node;
  root_.lastChild = node;
  topByText_.add(node->text, node);
  return node;
}

TSearchNode* TSearchTree::addChild(TSearchNode* parent, const PackedCode& code, std::string_view text) {
  if (parent == &root_) return appendTop(code, text);
  const uint32_t type = code.CodeType();
  const float key = sortKey(text, type);
  if (!parent->firstChild) return parent->firstChild = parent->lastChild = makeNode(code, text, key);
  if (text.find('.') == std::string_view::npos) return parent->lastChild = parent->lastChild->next = makeNode(code, text, key);

  // Dotted codes are kept in key order; a code already present is not added again. Codes
  // with equal keys but different texts (ICD-10-CM character sums can collide) are all kept,
  // in the order they arrive.
  TSearchNode* before = nullptr;  // insert after this sibling; null: as first child
  bool placed = false;
  for (TSearchNode* c = parent->firstChild; c; c = c->next) {
    // The key follows from text and type: a sibling of the same type and another key has
    // another text.
    const bool mayBeEqual = c->key == key || c->code.CodeType() != type;
    if (mayBeEqual && c->text == text) return nullptr;
    if (!placed && c->key > key && !sameKey(c->key, key)) placed = true;
    if (!placed) before = c;
  }
  TSearchNode* node = makeNode(code, text, key);
  if (!before) {
    node->next = parent->firstChild;
    parent->firstChild = node;
  } else {
    node->next = before->next;
    before->next = node;
  }
  if (!node->next) parent->lastChild = node;
  return node;
}

TSearchNode* TSearchTree::findAttachNode(const std::string& t) const {
  const std::optional<std::string> heading = catalog_.enclosingHeading(t);
  return heading ? topByText_.find(*heading) : nullptr;
}

TSearchNode* TSearchTree::categoryNode(std::string_view category, const std::string& t, const PackedCode& k,
                                       uint32_t type) {
  FirstNodeIndex& index =
      categories_[type == CT_ICD9_VOL12 ? 0 : type == CT_ICD9_VOL3 ? 1 : type == CT_ICD10CM ? 2 : 3];
  if (TSearchNode* found = index.find(category)) return found;
  TSearchNode* node = makeNode(prefixCode(category, t, k, type), category, sortKey(category, type));
  (root_.lastChild ? root_.lastChild->next : root_.firstChild) = node;
  root_.lastChild = node;
  index.add(node->text, node);
  return node;
}

TSearchNode* TSearchTree::childWithText(TSearchNode* parent, const PackedCode& code, std::string_view text) {
  TSearchNode* before = nullptr;  // the last child whose text sorts before `text`
  for (TSearchNode* c = parent->firstChild; c; c = c->next) {
    if (c->text == text) return c;
    if (c->text > text) break;
    before = c;
  }
  TSearchNode* node = makeNode(code, text, sortKey(text, code.CodeType()));
  TSearchNode*& link = before ? before->next : parent->firstChild;
  node->next = link;
  link = node;
  if (!node->next) parent->lastChild = node;
  return node;
}

void TSearchTree::addIcd(const std::string& t, const PackedCode& k, uint32_t type) {
  // Each level from the category down to the code once, siblings in book order, whatever
  // order the codes come in.
  const std::string_view category = cutAtDot(t);
  TSearchNode* current = categoryNode(category, t, k, type);
  size_t n = category.size() + 1;
  while (current->text != t && t.size() >= n) {
    if (t[n - 1] == '.') ++n;
    if (t.size() < n) break;
    const std::string_view prefix = std::string_view(t).substr(0, n);
    const PackedCode code = prefixCode(prefix, t, k, type);
    ++n;
    // ICD-10-CM paths skip the levels the book does not have (the placeholder levels of
    // seven-character codes), so a code and its seven-character codes share one path.
    if (type == CT_ICD10CM && prefix != t && !catalog_.contains(code)) continue;
    current = childWithText(current, code, prefix);
  }
}

void TSearchTree::add(const PackedCode& code) {
  const uint32_t type = code.CodeType();
  const std::string t = code.ToText();
  const PackedCode k = readCodeAs(t, type);
  const size_t dot = t.find('.');
  ++added_;

  // A dotted code or a short one is a category's (only ICD codes are, in whole books).
  if (dot != std::string::npos || t.size() <= 4) {
    addIcd(t, k, type);
    return;
  }
  if (type == CT_CPT) {
    if (TSearchNode* attach = findAttachNode(t)) {
      addChild(attach, k, t);
      return;
    }
  }
  // CPT and HCPCS: under the range node of the code's book section.
  const std::string heading = ranges_.rangeOf(t, catalog_);
  std::string_view first = std::string_view(heading).substr(0, heading.find_first_of("- "));
  PackedCode firstCode = PackedCode::FromText(first);
  if (first.size() != 5 || !firstCode.IsValid()) {
    first = t;
    firstCode = k;
  }
  TSearchNode* rangeNode = rangeByFirst_.find(first);
  if (!rangeNode) {
    rangeNode = appendTop(firstCode, first);
    rangeNode->range = true;
    rangeByFirst_.add(rangeNode->text, rangeNode);
  }
  std::optional<std::string> enclosing;
  if (std::isdigit(static_cast<unsigned char>(t[0]))) enclosing = catalog_.enclosingHeading(t);
  // A heading already under the range (only a damaged heading text can have a dot) leaves
  // the code directly under the range.
  TSearchNode* headingNode = enclosing ? addChild(rangeNode, PackedCode::FromText(*enclosing), *enclosing) : nullptr;
  addChild(headingNode ? headingNode : rangeNode, k, t);
}

std::optional<std::string_view> TSearchTree::description(const PackedCode& code) const {
  return descriptions_.get(code, [&] {
    std::optional<std::string> record = catalog_.descriptionRecord(code);
    if (!record) return record;
    record->resize(std::min({record->find('\t'), kDescriptionMax, record->size()}));
    // ICD-10-CM lines end their description with a blank; the result tree reads them by it.
    if (code.CodeType() == CT_ICD10CM && (record->empty() || record->back() != ' ')) *record += ' ';
    return record;
  });
}

void TSearchTree::appendParentChain(std::string& chain, std::string_view t, uint32_t type) const {
  // Appends "text^description"; false when the code has none.
  auto appendDescribed = [&](std::string_view text) {
    std::optional<std::string_view> found = description(readCodeAs(text, type));
    if (found) chain.append(text).append(1, '^').append(*found);
    return found.has_value();
  };
  const size_t start = chain.size();
  auto noDescription = [&] {
    chain.resize(start);
    chain.append(kNoDescription).append(1, '\n');
  };
  const size_t dot = t.find('.');
  const size_t after = t.size() - dot - 1;
  if (type == CT_ICD10CM) {
    if (after >= 2) {
      bool found = false;
      for (size_t len = after - 1; len >= 1 && !found; --len) found = appendDescribed(t.substr(0, dot + 1 + len));
      if (!found) return noDescription();
      chain += '~';
    }
  } else if (after == 2) {
    if (!appendDescribed(t.substr(0, dot + 2))) return noDescription();
    chain += '~';
  }
  if (!appendDescribed(t.substr(0, dot))) return noDescription();
  chain += '\n';
}

void TSearchTree::list(std::vector<std::string>& lines) const {
  lines.reserve(lines.size() + nodeCount());
  std::string currentRange;
  std::vector<const TSearchNode*> pending;
  if (root_.firstChild) pending.push_back(root_.firstChild);
  while (!pending.empty()) {
    const TSearchNode* node = pending.back();
    pending.pop_back();
    if (node->next) pending.push_back(node->next);
    if (node->firstChild) pending.push_back(node->firstChild);

    if (node->range) {
      currentRange = ranges_.rangeOf(node->text, catalog_);
      size_t blank = currentRange.find(' ');
      if (blank != std::string::npos) currentRange[blank] = '^';
      lines.push_back(currentRange + "\n");
      continue;
    }
    const uint32_t type = node->code.CodeType();
    if (type == CT_NONE) {
      lines.emplace_back("-1\n");
      continue;
    }
    const std::optional<std::string_view> own = description(node->code);
    if (!own) {
      lines.emplace_back(kNoDescription);
      continue;
    }
    // "text^description", then "~" and the range or the parent chain (which ends the line).
    bool headed = false;
    std::string_view headings, end = "\n";
    if (type == CT_CPT || type == CT_HCPCS) {
      headed = true;
      headings = currentRange;
    } else if (node->text.find('.') != std::string::npos) {
      headed = true;
      headings = descriptions_.chain(node->code, node->text,
                                     [&](std::string& chain) { appendParentChain(chain, node->text, type); });
      end = {};
    }
    std::string& line = lines.emplace_back();
    line.reserve(node->text.size() + 1 + own->size() + headed + headings.size() + end.size());
    line.append(node->text).append(1, '^').append(*own);
    if (headed) line.append(1, '~').append(headings);
    line.append(end);
  }
}

}  // namespace kes::search
