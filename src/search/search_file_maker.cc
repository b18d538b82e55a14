#include "search/search_file_maker.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "search/data_reader.h"
#include "search/description_cache.h"
#include "search/search_file.h"
#include "search/search_tree.h"

namespace kes::search {
namespace {

constexpr int kMaxScoreBits = 127, kMaxBonusBits = 1023;
constexpr size_t kMaxChain = 255;

// Codes by their bytes: the numbering order, which numberOf's binary search follows.
uint64_t byteKey(const PackedCode& code) {
  uint64_t key = 0;
  for (uint8_t b : code.bytes()) key = (key << 8) | b;
  return key;
}

bool isIcd(uint32_t type) { return type == CT_ICD9_VOL12 || type == CT_ICD9_VOL3 || type == CT_ICD10CM; }

// What grouping needs of one code, read off a result tree that holds only that code.
struct Made {
  std::string text, line;
  float key = 0;
  uint16_t head = 0;
  NodeKind kind = NodeKind::Unplaced;
  std::vector<PackedCode> chain;     // Icd: its nodes from the category down to itself
  std::optional<PackedCode> heading;  // Ranged CPT: the heading node above it
  std::string rangeText;              // Ranged: the text of its range node
};

// What a code is as a node of another code's tree (its text and line must be the same there).
struct Seen {
  std::string text;
  std::optional<std::string> line;  // unknown for a CPT heading, whose line follows its range
  bool conflict = false;
};

struct RangeMade {
  std::string line;
  uint32_t textNumber = 0;
};

class Maker {
 public:
  Maker(const CodeCatalog& catalog, const CodeRanges& ranges) : catalog_(catalog), ranges_(ranges) {}

  void describeAll(std::vector<PackedCode> queue) {
    while (!queue.empty()) {
      const PackedCode c = queue.back();
      queue.pop_back();
      if (made_.count(byteKey(c))) continue;
      made_[byteKey(c)] = {c, describe(c, queue)};
    }
    // A code seen on another code's path with another text or line is left to the general tree.
    for (auto& [key, entry] : made_) {
      auto seen = seen_.find(key);
      if (seen == seen_.end()) continue;
      const Seen& s = seen->second;
      if (s.conflict || s.text != entry.second.text || (s.line && *s.line != entry.second.line))
        entry.second.kind = NodeKind::Unplaced;
    }
  }

  const std::map<uint64_t, std::pair<PackedCode, Made>>& made() const { return made_; }
  const std::vector<std::pair<uint64_t, RangeMade>>& ranges() const { return rangeList_; }
  uint16_t rangeSlot(const std::string& text) const {
    auto it = rangeSlots_.find(text);
    return it == rangeSlots_.end() ? kNoRangeSlot : it->second;
  }

 private:
  Made describe(const PackedCode& c, std::vector<PackedCode>& queue) {
    TSearchTree tree(catalog_, ranges_, &descriptions_);
    tree.add(c);
    std::vector<std::string> lines;
    tree.list(lines);
    std::vector<const TSearchNode*> path;
    for (const TSearchNode* n = tree.first(); n; n = n->firstChild) {
      if (n->next) return {};
      path.push_back(n);
    }
    Made m;
    if (path.empty() || path.size() != lines.size() || !(path.back()->code == c) || path.back()->text.size() > 8)
      return m;
    m.text = path.back()->text;
    m.key = path.back()->key;
    m.line = lines.back();
    const TSearchNode* top = path.front();
    if (top->range) {
      if (path.size() < 2 || path.size() > 3 || top->text.size() > 8 || lines[0].empty() || lines[0].back() != '\n')
        return m;
      const std::string rangeText = lines[0].substr(0, lines[0].size() - 1);
      const std::string tail = "~" + rangeText + "\n";
      if (m.line.size() > tail.size() && m.line.ends_with(tail)) m.head = static_cast<uint16_t>(m.line.size() - rangeText.size() - 1);
      if (path.size() == 3) {
        m.heading = path[1]->code;
        queue.push_back(path[1]->code);
        note(path[1]->code, path[1]->text, std::nullopt);
      }
      m.rangeText = top->text;
      addRange(top->text, lines[0]);
      m.kind = m.line.size() <= UINT16_MAX ? NodeKind::Ranged : NodeKind::Unplaced;
      return m;
    }
    if (!isIcd(c.CodeType()) || path.size() > kMaxChain) return m;
    for (size_t i = 0; i < path.size(); ++i) {
      m.chain.push_back(path[i]->code);
      if (i + 1 < path.size()) {
        queue.push_back(path[i]->code);
        note(path[i]->code, path[i]->text, lines[i]);
      }
    }
    m.kind = m.line.size() <= UINT16_MAX ? NodeKind::Icd : NodeKind::Unplaced;
    return m;
  }

  // A code met as a node of another code's tree: with this text (and, where known, this line).
  void note(const PackedCode& code, const std::string& text, const std::optional<std::string>& line) {
    auto [it, fresh] = seen_.try_emplace(byteKey(code), Seen{text, line});
    if (fresh) return;
    Seen& seen = it->second;
    if (seen.text != text) seen.conflict = true;
    if (line && seen.line && *seen.line != *line) seen.conflict = true;
    if (line && !seen.line) seen.line = line;
  }

  void addRange(const std::string& text, const std::string& line) {
    if (rangeSlots_.count(text) || rangeList_.size() >= kNoRangeSlot) return;
    auto [number, fresh] = textNumbers_.try_emplace(line, static_cast<uint32_t>(textNumbers_.size()));
    rangeSlots_.emplace(text, static_cast<uint16_t>(rangeList_.size()));
    rangeList_.push_back({textKey(text), {line, number->second}});
  }

  const CodeCatalog& catalog_;
  const CodeRanges& ranges_;
  DescriptionCache descriptions_;
  std::map<uint64_t, std::pair<PackedCode, Made>> made_;
  std::unordered_map<uint64_t, Seen> seen_;
  std::vector<std::pair<uint64_t, RangeMade>> rangeList_;
  std::unordered_map<std::string, uint16_t> rangeSlots_;
  std::unordered_map<std::string, uint32_t> textNumbers_;
};

void putU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putU64(std::string& out, uint64_t v) {
  putU32(out, static_cast<uint32_t>(v));
  putU32(out, static_cast<uint32_t>(v >> 32));
}

// A score as the file holds it: what is not above zero counts as zero; -1 when it does not fit.
int fitted(int16_t v, int most) { return v <= 0 ? 0 : v > most ? -1 : v; }

}  // namespace

std::string makeSearchFile(const std::vector<std::vector<HitRecord>>& wordHits, const CodeCatalog& catalog,
                           const CodeRanges& ranges, uint64_t binding, SearchFileStats* stats) {
  std::vector<PackedCode> hitCodes;
  for (const auto& hits : wordHits)
    for (const HitRecord& h : hits) hitCodes.push_back(h.code);
  std::sort(hitCodes.begin(), hitCodes.end(), [](const PackedCode& a, const PackedCode& b) { return byteKey(a) < byteKey(b); });
  hitCodes.erase(std::unique(hitCodes.begin(), hitCodes.end()), hitCodes.end());

  Maker maker(catalog, ranges);
  maker.describeAll(hitCodes);
  const auto& made = maker.made();
  if (made.size() > kMaxCodeNumbers) return {};
  std::unordered_map<uint64_t, uint32_t> numbers;
  for (const auto& [key, entry] : made) numbers.emplace(key, static_cast<uint32_t>(numbers.size()));
  auto numberOf = [&](const PackedCode& c) { return numbers.at(byteKey(c)); };

  std::string codes, words, hits, nodes, chains, rangeBytes, lines;
  size_t hitCount = 0, unplaced = 0;
  for (const auto& [key, entry] : made) {
    const auto& [code, m] = entry;
    codes.append(reinterpret_cast<const char*>(code.data()), 6);
    codes.push_back(static_cast<char>(code.CodeType()));
    codes.push_back('\0');

    std::string text = m.text;
    text.resize(8, '\0');
    nodes += text;
    uint32_t keyBits;
    static_assert(sizeof keyBits == sizeof m.key);
    std::memcpy(&keyBits, &m.key, 4);
    putU32(nodes, keyBits);
    putU32(nodes, static_cast<uint32_t>(lines.size()));
    putU16(nodes, static_cast<uint16_t>(std::min<size_t>(m.line.size(), UINT16_MAX)));
    putU16(nodes, m.head);
    uint32_t link = 0;
    uint16_t slot = kNoRangeSlot;
    uint8_t chainLength = 0;
    NodeKind kind = m.kind;
    if (kind == NodeKind::Icd) {
      link = static_cast<uint32_t>(chains.size() / kChainEntrySize);
      for (const PackedCode& p : m.chain) putU32(chains, numberOf(p));
      chainLength = static_cast<uint8_t>(m.chain.size());
    } else if (kind == NodeKind::Ranged) {
      link = m.heading ? numberOf(*m.heading) + 1 : 0;
      slot = maker.rangeSlot(m.rangeText);
      if (slot == kNoRangeSlot) kind = NodeKind::Unplaced;
    }
    unplaced += kind == NodeKind::Unplaced;
    putU32(nodes, link);
    putU16(nodes, slot);
    nodes.push_back(static_cast<char>(chainLength));
    nodes.push_back(static_cast<char>(kind));
    putU32(nodes, 0);
    lines += m.line.substr(0, UINT16_MAX);
  }
  for (const auto& [key, range] : maker.ranges()) {
    putU64(rangeBytes, key);
    putU32(rangeBytes, static_cast<uint32_t>(lines.size()));
    putU16(rangeBytes, static_cast<uint16_t>(std::min<size_t>(range.line.size(), UINT16_MAX)));
    putU16(rangeBytes, 0);
    putU32(rangeBytes, range.textNumber);
    putU32(rangeBytes, 0);
    lines += range.line.substr(0, UINT16_MAX);
  }
  // Each word's hits in code-number order; a code named twice keeps its first hit.
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  for (const auto& list : wordHits) {
    entries.clear();
    for (const HitRecord& h : list) {
      const int p = fitted(h.primary, kMaxScoreBits), s = fitted(h.secondary, kMaxScoreBits),
                t = fitted(h.tertiary, kMaxScoreBits), b = fitted(h.bonus, kMaxBonusBits);
      if (p < 0 || s < 0 || t < 0 || b < 0) return {};
      const uint32_t scores = static_cast<uint32_t>(p | s << 7 | t << 14 | b << 21);
      entries.emplace_back(numberOf(h.code) | h.code.CodeType() << 24, scores);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return (a.first & (kMaxCodeNumbers - 1)) < (b.first & (kMaxCodeNumbers - 1));
    });
    entries.erase(std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                  entries.end());
    putU32(words, static_cast<uint32_t>(hitCount));
    putU32(words, static_cast<uint32_t>(entries.size()));
    for (const auto& [number, scores] : entries) {
      putU32(hits, number);
      putU32(hits, scores);
    }
    hitCount += entries.size();
  }
  if (hitCount > UINT32_MAX || lines.size() > UINT32_MAX) return {};

  std::string out(kSearchFileMagic);
  putU32(out, static_cast<uint32_t>(made.size()));
  putU32(out, static_cast<uint32_t>(wordHits.size()));
  putU32(out, static_cast<uint32_t>(hitCount));
  putU32(out, static_cast<uint32_t>(chains.size() / kChainEntrySize));
  putU32(out, static_cast<uint32_t>(maker.ranges().size()));
  putU32(out, static_cast<uint32_t>(lines.size()));
  putU64(out, binding);
  out.resize(kSearchHeaderSize, '\0');
  out += codes;
  out += words;
  out += hits;
  out += nodes;
  out += chains;
  out += rangeBytes;
  out += lines;
  if (stats) *stats = {made.size(), hitCount, unplaced, lines.size()};
  return out;
}

std::string searchFileFor(const std::string& dataDir, const CodeCatalog& catalog) {
  WordIndex index;
  index.load(readDataFile(dataDir + "searchresults.idx"));
  DataReader dat(dataDir + "searchresults.dat");
  std::vector<std::vector<HitRecord>> wordHits(index.size());
  for (size_t w = 0; w < index.size(); ++w) readHits(dat, index.hitOffset(w), index.hitCount(w), wordHits[w]);
  CodeRanges ranges;
  ranges.load(dataDir + "ch_ranges.idx", dataDir + "ch_ranges.dat");
  return makeSearchFile(wordHits, catalog, ranges, searchFileBinding(dataDir));
}

}  // namespace kes::search
