#include "search/search_tree.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kes::search {
namespace {

constexpr size_t kDescriptionMax = 4000;
constexpr size_t kLineReserve = 256;  // most result lines fit

bool isIcd(uint32_t type) { return type == CT_ICD9_VOL12 || type == CT_ICD9_VOL3 || type == CT_ICD10CM; }

std::string_view cutAtDot(std::string_view t) { return t.substr(0, t.find('.')); }

bool endsInDigit(std::string_view t) {
  return !t.empty() && std::isdigit(static_cast<unsigned char>(t.back())) != 0;
}

// Sibling order: ICD-10-CM codes by the sum of their characters, others by their number
// (E codes after, V codes after those).
float sortKey(const std::string& t, uint32_t type) {
  if (type == CT_ICD10CM) {
    float sum = 0;
    for (char c : t) sum += static_cast<unsigned char>(c);
    return sum;
  }
  if (t.empty()) return 0;
  size_t skip = std::isdigit(static_cast<unsigned char>(t[0])) ? 0 : 1;
  float key = std::strtof(t.c_str() + skip, nullptr);
  if (t[0] == 'E') key += 1000;
  if (t[0] == 'V') key += 2000;
  return key;
}

bool sameKey(float a, float b) { return std::fabs(a - b) < 0.001f; }

std::string attachKey(std::string_view t) { return std::string(cutAtDot(t)) + (endsInDigit(t) ? "#" : "@"); }

}  // namespace

PackedCode readCodeAs(const std::string& text, uint32_t type) {
  if (type == CT_ICD10CM) return PackedCode::FromTextAs(text, 16);
  if (type == CT_ICD9_VOL12) return PackedCode::FromTextAs(text, 2);
  return PackedCode::FromText(text);
}

TSearchTree::TSearchTree(const CodeCatalog& catalog, const CodeRanges& ranges, DescriptionCache* descriptions)
    : catalog_(catalog), ranges_(ranges), descriptions_(descriptions ? *descriptions : ownDescriptions_) {}

TSearchNode* TSearchTree::makeNode(const PackedCode& code, std::string text, bool range) {
  TSearchNode& node = nodes_.emplace_back();
  node.code = code;
  node.text = std::move(text);
  node.key = sortKey(node.text, code.CodeType());
  node.range = range;
  return &node;
}

TSearchNode* TSearchTree::addChild(TSearchNode* parent, const PackedCode& code, const std::string& text) {
  if (parent == &root_) {  // top-level nodes never have a dot: always appended
    TSearchNode* node = makeNode(code, text, false);
    (lastTop_ ? lastTop_->next : root_.firstChild) = node;
    lastTop_ = node;
    topByAttachKey_.emplace(attachKey(text), node);
    topByText_.emplace(text, node);
    return node;
  }
  if (!parent->firstChild) return parent->firstChild = makeNode(code, text, false);
  TSearchNode* last = parent->firstChild;
  while (last->next) last = last->next;
  if (text.find('.') == std::string::npos) return last->next = makeNode(code, text, false);

  // Dotted codes are kept in key order; a code already present is not added again. Codes
  // with equal keys but different texts (ICD-10-CM character sums can collide) are all kept,
  // in the order they arrive.
  const float key = sortKey(text, code.CodeType());
  TSearchNode* before = nullptr;  // insert after this sibling; null: as first child
  bool placed = false;
  for (TSearchNode* c = parent->firstChild; c; c = c->next) {
    if (c->text == text) return nullptr;
    const float k = c->key;
    if (!placed && k > key && !sameKey(k, key)) placed = true;
    if (!placed) before = c;
  }
  TSearchNode* node = makeNode(code, text, false);
  if (!before) {
    node->next = parent->firstChild;
    parent->firstChild = node;
  } else {
    node->next = before->next;
    before->next = node;
  }
  return node;
}

TSearchNode* TSearchTree::findAttachNode(const std::string& t, uint32_t type) const {
  if (type == CT_CPT) {
    std::optional<std::string> heading = catalog_.enclosingHeading(t);
    if (!heading) return nullptr;
    auto it = topByText_.find(*heading);
    return it == topByText_.end() ? nullptr : it->second;
  }
  if (!isIcd(type)) return nullptr;
  auto matches = [&](const TSearchNode* n) {
    return cutAtDot(n->text) == cutAtDot(t) && endsInDigit(n->text) == endsInDigit(t);
  };
  auto top = topByAttachKey_.find(attachKey(t));
  TSearchNode* found = top == topByAttachKey_.end() ? nullptr : top->second;
  while (found && found->text != t && found->firstChild && found->firstChild->text.size() != t.size()) {
    TSearchNode* deeper = nullptr;
    for (TSearchNode* c = found->firstChild; c && !deeper; c = c->next)
      if (matches(c)) deeper = c;
    if (!deeper) break;
    found = deeper;
  }
  return found;
}

void TSearchTree::addPath(TSearchNode* node, const std::string& t, uint32_t type) {
  TSearchNode* current = node;
  size_t n = current->text.size() + 1;
  while (current->text != t && t.size() >= n) {
    if (t[n - 1] == '.') ++n;
    if (t.size() < n) break;
    std::string prefix = t.substr(0, n);
    PackedCode code = readCodeAs(prefix, type);
    ++n;
    // Seven-character ICD-10-CM codes skip the placeholder levels the book does not have.
    if (type == CT_ICD10CM && t.size() == 8 && prefix != t && !catalog_.contains(code)) continue;
    TSearchNode* added = addChild(current, code, prefix);
    if (!added) break;
    current = added;
  }
}

void TSearchTree::add(const PackedCode& code) {
  const uint32_t type = code.CodeType();
  const std::string t = code.ToText();
  const PackedCode k = readCodeAs(t, type);
  const size_t dot = t.find('.');
  ++added_;

  if (TSearchNode* attach = findAttachNode(t, type)) {
    if (t.size() > 4 && dot == std::string::npos)
      addChild(attach, k, t);
    else if (attach->text != t)
      addPath(attach, t, type);
    return;
  }
  if (dot != std::string::npos) {
    std::string category = t.substr(0, dot);
    addPath(addChild(&root_, readCodeAs(category, type), category), t, type);
    return;
  }
  if (t.size() <= 4) {
    addChild(&root_, k, t);
    return;
  }
  // CPT and HCPCS: under the range node of the code's book section.
  std::string heading = ranges_.rangeOf(t, catalog_);
  std::string first = heading.substr(0, heading.find_first_of("- "));
  PackedCode firstCode = PackedCode::FromText(first);
  if (first.size() != 5 || !firstCode.IsValid()) {
    first = t;
    firstCode = k;
  }
  auto known = rangeByFirst_.find(first);
  TSearchNode* rangeNode = known == rangeByFirst_.end() ? nullptr : known->second;
  if (!rangeNode) {
    rangeNode = addChild(&root_, firstCode, first);
    rangeNode->range = true;
    rangeByFirst_.emplace(first, rangeNode);
  }
  std::optional<std::string> enclosing;
  if (std::isdigit(static_cast<unsigned char>(t[0]))) enclosing = catalog_.enclosingHeading(t);
  if (enclosing) {
    TSearchNode* headingNode = addChild(rangeNode, PackedCode::FromText(*enclosing), *enclosing);
    addChild(headingNode, k, t);
  } else {
    addChild(rangeNode, k, t);
  }
}

const std::optional<std::string>& TSearchTree::description(const PackedCode& code) const {
  auto [cached, added] = descriptions_.entry(code);
  if (!added) return *cached;
  std::optional<std::string> record = catalog_.descriptionRecord(code);
  if (!record) return *cached;
  std::string& description = cached->emplace(std::move(*record));
  description.resize(std::min({description.find('\t'), kDescriptionMax, description.size()}));
  // ICD-10-CM lines end their description with a blank; the result tree reads them by it.
  if (code.CodeType() == CT_ICD10CM && (description.empty() || description.back() != ' ')) description += ' ';
  return *cached;
}

bool TSearchTree::appendDescribed(std::string& line, const PackedCode& code, std::string_view text) const {
  const std::optional<std::string>& description = this->description(code);
  if (!description) return false;
  line.append(text).append(1, '^').append(*description);
  return true;
}

void TSearchTree::appendParentChain(std::string& line, const std::string& t, uint32_t type) const {
  const size_t start = line.size();
  auto noDescription = [&] {
    line.resize(start);
    line.append(kNoDescription).append(1, '\n');
  };
  const size_t dot = t.find('.');
  const size_t after = t.size() - dot - 1;
  if (type == CT_ICD10CM) {
    if (after >= 2) {
      bool found = false;
      for (size_t len = after - 1; len >= 1 && !found; --len) {
        std::string parent = t.substr(0, dot + 1 + len);
        found = appendDescribed(line, readCodeAs(parent, type), parent);
      }
      if (!found) return noDescription();
      line += '~';
    }
  } else if (after == 2) {
    std::string sub = t.substr(0, dot + 2);
    if (!appendDescribed(line, readCodeAs(sub, type), sub)) return noDescription();
    line += '~';
  }
  std::string category = t.substr(0, dot);
  if (!appendDescribed(line, readCodeAs(category, type), category)) return noDescription();
  line += '\n';
}

void TSearchTree::list(std::vector<std::string>& lines) const {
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
      lines.push_back("-1\n");
      continue;
    }
    // Each line is built in place: no temporary strings per part.
    std::string line;
    line.reserve(kLineReserve);
    if (!appendDescribed(line, node->code, node->text)) {
      lines.emplace_back(kNoDescription);
      continue;
    }
    if (type == CT_CPT || type == CT_HCPCS) {
      line.append(1, '~').append(currentRange).append(1, '\n');
    } else if (node->text.find('.') != std::string::npos) {
      line += '~';
      appendParentChain(line, node->text, type);
    } else {
      line += '\n';
    }
    lines.push_back(std::move(line));
  }
}

}  // namespace kes::search
