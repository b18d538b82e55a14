/*
 * Builds the bytes of the search file from each index word's complete hits, its term entries, the
 * code catalog and the code ranges. makeSearchFile gathers every distinct hit code, and Maker
 * describes each one by building a result tree that holds only that code; that also queues the
 * codes on its path (ICD levels, CPT headings) so they get numbers and records of their own. Codes
 * are numbered in ascending byte-key order, which is the iteration order of Maker's map, and every
 * table (codes, nodes, slots, hits, bitmaps, term entries) uses that numbering. Line bytes are
 * appended in the same code order, then the range lines, so the offsets predicted for the slots
 * match the offsets written. searchFileFor and termsOfFolder read a data folder and feed
 * makeSearchFile.
 */
#include "search/search_file_maker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>
#include <unordered_map>

#include "search/data_reader.h"
#include "search/description_cache.h"
#include "search/exact_ranking.h"
#include "search/hit.h"
#include "search/search_file.h"
#include "search/search_tree.h"
#include "search/word_search.h"

namespace kes::search {
namespace {

// The largest values that the 7-bit score fields and the 10-bit bonus field can hold; fitted turns
// anything larger into a failure.
constexpr int kMaxScoreBits = 127, kMaxBonusBits = 1023;
// A path longer than this is not kept as a chain; slots hold at most kMaxSlotLevels levels, so
// longer chains still end up Unplaced.
constexpr size_t kMaxChain = 255;

// Codes by their bytes: the numbering order, which numberOf's binary search follows.
uint64_t byteKey(const PackedCode& code) {
  uint64_t key = 0;
  // Each byte is shifted in after the earlier ones, so the first byte is the most significant:
  // bytes 01 02 give 0x0102, and comparing keys compares the bytes left to right.
  for (uint8_t b : code.bytes()) key = (key << 8) | b;
  return key;
}

// Code types whose placement is the path of levels down from their category.
bool isIcd(uint32_t type) { return type == CT_ICD9_VOL12 || type == CT_ICD9_VOL3 || type == CT_ICD10CM; }

// What grouping needs of one code, read off a result tree that holds only that code.
struct Made {
  std::string text, line;
  float key = 0;
  // Length of the line up to and including the "~" that precedes the range text; 0 when the line
  // does not end in "~" + range text + line feed.
  uint16_t head = 0;
  // Stays Unplaced unless describe reaches its end; describeAll and makeSearchFile may still
  // demote it.
  NodeKind kind = NodeKind::Unplaced;
  std::vector<PackedCode> chain;     // Icd: its nodes from the category down to itself
  std::optional<PackedCode> heading;  // Ranged CPT: the heading node above it
  std::string rangeText;              // Ranged: the text of its range node
};

// What a code is as a node of another code's tree (its text and line must be the same there).
struct Seen {
  std::string text;
  std::optional<std::string> line;  // unknown for a CPT heading, whose line follows its range
  // Set once the code has been met with two different texts, or with two different known lines.
  bool conflict = false;
};

// A range's line and its text number; ranges with equal lines share the same number.
struct RangeMade {
  std::string line;
  uint32_t textNumber = 0;
};

// Describes codes one at a time, records how each code appears on the paths of other codes, and
// collects the ranges into numbered slots.
class Maker {
 public:
  Maker(const CodeCatalog& catalog, const CodeRanges& ranges) : catalog_(catalog), ranges_(ranges) {}

  // The queue is a LIFO work list, and describe pushes the path codes of each code it handles, so
  // ancestors and headings are described as well.
  void describeAll(std::vector<PackedCode> queue) {
    while (!queue.empty()) {
      const PackedCode c = queue.back();
      queue.pop_back();
      // A code already described is skipped, so shared ancestors are described only once and the
      // loop ends.
      if (made_.count(byteKey(c))) continue;
      made_[byteKey(c)] = {c, describe(c, queue)};
    }
    // A code seen on another code's path with another text or line is left to the general tree.
    for (auto& [key, entry] : made_) {
      auto seen = seen_.find(key);
      if (seen == seen_.end()) continue;
      const Seen& s = seen->second;
      // If a code's own tree and another code's path disagree on its text or line, grouping would
      // show two versions of it; where the line is unknown (CPT headings), only the text is
      // compared.
      if (s.conflict || s.text != entry.second.text || (s.line && *s.line != entry.second.line))
        entry.second.kind = NodeKind::Unplaced;
    }
  }

  const std::map<uint64_t, std::pair<PackedCode, Made>>& made() const { return made_; }
  const std::vector<std::pair<uint64_t, RangeMade>>& ranges() const { return rangeList_; }
  // kNoRangeSlot for a text that addRange never kept, including texts met after the slot table was
  // full.
  uint16_t rangeSlot(const std::string& text) const {
    auto it = rangeSlots_.find(text);
    return it == rangeSlots_.end() ? kNoRangeSlot : it->second;
  }

 private:
  // Returns a default Made (Unplaced) unless the tree is a single chain of first children, one
  // listed line per node, ending at `c` itself, with a text of at most 8 bytes so that textKey and
  // the node text hold all of it.
  Made describe(const PackedCode& c, std::vector<PackedCode>& queue) {
    TSearchTree tree(catalog_, ranges_, &descriptions_);
    tree.add(c);
    std::vector<std::string> lines;
    tree.list(lines);
    std::vector<const TSearchNode*> path;
    for (const TSearchNode* n = tree.first(); n; n = n->firstChild) {
      // A node with a sibling means the tree is not one path, and a slot cannot describe it.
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
      // A ranged code sits under its range and optionally a heading, so the path has 2 or 3 nodes;
      // the range line must end in a line feed, which is stripped to get the range text.
      if (path.size() < 2 || path.size() > 3 || top->text.size() > 8 || lines[0].empty() || lines[0].back() != '\n')
        return m;
      const std::string rangeText = lines[0].substr(0, lines[0].size() - 1);
      const std::string tail = "~" + rangeText + "\n";
      // For example, with the line "A~R\n" and range text "R", the tail "~R\n" matches, so head =
      // 4 - 1 - 1 = 2, covering "A~".
      if (m.line.size() > tail.size() && m.line.ends_with(tail)) m.head = static_cast<uint16_t>(m.line.size() - rangeText.size() - 1);
      if (path.size() == 3) {
        m.heading = path[1]->code;
        // The heading is queued so that it receives a number; the link written later looks it up
        // with numberOf, which requires it to be present.
        queue.push_back(path[1]->code);
        note(path[1]->code, path[1]->text, std::nullopt);
      }
      // Slots are keyed by the range node's text, while the stored line is the range's listed
      // line.
      m.rangeText = top->text;
      addRange(top->text, lines[0]);
      // The node stores the line length in a u16 field, so a longer line cannot be placed.
      m.kind = m.line.size() <= UINT16_MAX ? NodeKind::Ranged : NodeKind::Unplaced;
      return m;
    }
    if (!isIcd(c.CodeType()) || path.size() > kMaxChain) return m;
    // The chain includes the code itself; only the levels above it are queued and noted, each
    // together with its listed line.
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
    // The first line seen for a text is the one kept; the table stops at 0xFFFF entries because
    // that value is kNoRangeSlot and slots are u16.
    if (rangeSlots_.count(text) || rangeList_.size() >= kNoRangeSlot) return;
    // Text numbers are keyed by the line and handed out in order of first appearance, so equal
    // lines share a number.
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

// Writes little-endian, whatever the byte order of the host.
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

// Declared here because makeTermLists, below, uses it.
void appendBitmap(std::string& out, const std::vector<uint32_t>& numbers, size_t m);

// The term lists of every index word, in the file's form.
struct TermListsMade {
  // Each word starts with a 16-byte entry meaning "no term list"; this default is used whenever
  // term lists cannot be built.
  explicit TermListsMade(size_t words) {
    for (size_t w = 0; w < words; ++w) {
      putU32(table, 0);
      putU32(table, kNoTermList);
      putU32(table, 0);
      putU32(table, 0);
    }
  }
  TermListsMade() = default;
  std::string table, entries, weights, bitmaps;
  uint32_t bitmapCount = 0;
};

// Merges the complete hits of a term's words as the search does: the term itself first, then
// its synonyms, then its root family; a code keeps the weight of the first word type that
// hits it, the best among that type's words.
template <typename NumberOf>
TermListsMade makeTermLists(const std::vector<std::vector<HitRecord>>& wordHits, const std::vector<TermEntries>& terms,
                            NumberOf numberOf, size_t codes) {
  TermListsMade made;
  const size_t m = bitmapWords(static_cast<uint32_t>(codes));
  // Both arrays are indexed by code number and reset only for the codes each term touched, so a
  // term costs time in proportion to its hits rather than to the number of codes.
  std::vector<int32_t> weightOf(codes, 0);
  std::vector<uint8_t> groupOf(codes, 0);  // 0: not hit yet; else word type + 1
  std::vector<uint32_t> numbers;
  std::map<int32_t, uint32_t> weightNumbers;
  constexpr WordType kTypes[3] = {WordType::Term, WordType::Synonym, WordType::RootFamily};
  for (const TermEntries& term : terms) {
    numbers.clear();
    for (size_t g = 0; g < 3; ++g)
      for (uint32_t entry : term.groups[g]) {
        if (entry >= wordHits.size()) continue;
        for (const HitRecord& h : wordHits[entry]) {
          const uint32_t n = numberOf(h.code);
          const int32_t w = hitWeight(h.primary, h.secondary, h.tertiary, h.bonus, kTypes[g], baseWeight(kTypes[g]));
          // The first group to hit a code fixes the group. Synonym and root-family words keep the
          // best weight within that group, while in the term group the first weight stays. For
          // example, synonym hits weighing 40 and then 55 give 55, and a later root-family hit of
          // 90 leaves it at 55.
          if (groupOf[n] == 0) {
            groupOf[n] = static_cast<uint8_t>(g + 1);
            weightOf[n] = w;
            numbers.push_back(n);
          } else if (groupOf[n] == g + 1 && g > 0) {
            weightOf[n] = std::max(weightOf[n], w);
          }
        }
      }
    // Ascending code order, which the bitmap ranks rely on to give entry positions.
    std::sort(numbers.begin(), numbers.end());
    weightNumbers.clear();
    for (uint32_t n : numbers) weightNumbers.emplace(weightOf[n], 0);
    // The distinct weights, sorted by the map, must number below 2^14 to fit in the weight bits;
    // otherwise the count is kNoTermList and nothing is written to the entries or weights,
    // although the first-entry and first-weight fields are still written.
    const bool fits = weightNumbers.size() < (size_t{1} << kTermWeightBits);
    putU32(made.table, static_cast<uint32_t>(made.entries.size() / 4));
    putU32(made.table, fits ? static_cast<uint32_t>(numbers.size()) : kNoTermList);
    putU32(made.table, static_cast<uint32_t>(made.weights.size() / 4));
    if (fits && numbers.size() >= kTermBitmapCodes) {
      appendBitmap(made.bitmaps, numbers, m);
      // The stored bitmap number is one more than its index, so 0 can mean "no bitmap".
      putU32(made.table, ++made.bitmapCount);
    } else {
      putU32(made.table, 0);
    }
    if (fits) {
      uint32_t next = 0;
      for (auto& [w, number] : weightNumbers) {
        // Weight numbers follow ascending weight, and the weights are written in that same order.
        number = next++;
        putU32(made.weights, static_cast<uint32_t>(w));
      }
      // The code number fits in 18 bits because the caller builds term lists only when there are
      // fewer than 2^18 codes.
      for (uint32_t n : numbers) putU32(made.entries, n | weightNumbers.at(weightOf[n]) << kTermNumberBits);
    }
    for (uint32_t n : numbers) groupOf[n] = 0;
  }
  return made;
}

// Writes M u64 words of bits, then M u32 counts of the bits set in all earlier words. For example,
// words with 3 and 5 bits set get ranks 0 and 3. Every number must be below 64 * m.
void appendBitmap(std::string& out, const std::vector<uint32_t>& numbers, size_t m) {
  std::vector<uint64_t> bits(m, 0);
  for (uint32_t n : numbers) bits[n >> 6] |= uint64_t{1} << (n & 63);
  for (uint64_t b : bits) putU64(out, b);
  uint32_t before = 0;
  for (uint64_t b : bits) {
    putU32(out, before);
    before += static_cast<uint32_t>(__builtin_popcountll(b));
  }
}

// A score as the file holds it: what is not above zero counts as zero; -1 when it does not fit.
int fitted(int16_t v, int most) { return v <= 0 ? 0 : v > most ? -1 : v; }

}  // namespace

std::string makeSearchFile(const std::vector<std::vector<HitRecord>>& wordHits, const std::vector<TermEntries>& terms,
                           const CodeCatalog& catalog, const CodeRanges& ranges, uint64_t binding,
                           SearchFileStats* stats) {
  std::vector<PackedCode> hitCodes;
  for (const auto& hits : wordHits)
    for (const HitRecord& h : hits) hitCodes.push_back(h.code);
  // Sorted by byte key so that unique can drop adjacent repeats.
  std::sort(hitCodes.begin(), hitCodes.end(), [](const PackedCode& a, const PackedCode& b) { return byteKey(a) < byteKey(b); });
  hitCodes.erase(std::unique(hitCodes.begin(), hitCodes.end()), hitCodes.end());

  Maker maker(catalog, ranges);
  // Describing a code adds its path codes to the result, so the numbered set can be larger than
  // the set of hit codes.
  maker.describeAll(hitCodes);
  const auto& made = maker.made();
  // Hit entries keep the code number in 24 bits.
  if (made.size() > kMaxCodeNumbers) return {};
  std::unordered_map<uint64_t, uint32_t> numbers;
  // Numbers are 0, 1, 2, ... in byte-key order, because the size is read before each insertion.
  for (const auto& [key, entry] : made) numbers.emplace(key, static_cast<uint32_t>(numbers.size()));
  auto numberOf = [&](const PackedCode& c) { return numbers.at(byteKey(c)); };

  std::string codes, words, hits, nodes, slots, rangeBytes, lines;
  size_t hitCount = 0, unplaced = 0;
  // Lines follow each other in code-number order: where each code's will be, for the slots;
  // and each code's book rank, by code type and text.
  std::vector<std::pair<uint32_t, uint16_t>> lineOf;
  std::vector<std::pair<uint32_t, const std::string*>> byText;
  size_t lineBytes = 0;
  // This must stay in step with the line appends below: the same order and the same truncation to
  // UINT16_MAX, so the predicted offsets are exact.
  for (const auto& [key, entry] : made) {
    const auto length = static_cast<uint16_t>(std::min<size_t>(entry.second.line.size(), UINT16_MAX));
    byText.emplace_back(entry.first.CodeType(), &entry.second.text);
    lineOf.emplace_back(static_cast<uint32_t>(lineBytes), length);
    lineBytes += length;
  }
  std::vector<uint32_t> byRank(made.size()), rankOf(made.size());
  for (uint32_t n = 0; n < byRank.size(); ++n) byRank[n] = n;
  // Book rank sorts by code type and then by text; rankOf inverts that order. For example, texts
  // "B" and "A" of the same type at numbers 0 and 1 give rankOf = {1, 0}.
  std::sort(byRank.begin(), byRank.end(), [&](uint32_t a, uint32_t b) {
    return byText[a].first != byText[b].first ? byText[a].first < byText[b].first : *byText[a].second < *byText[b].second;
  });
  for (uint32_t r = 0; r < byRank.size(); ++r) rankOf[byRank[r]] = r;
  for (const auto& [key, entry] : made) {
    const auto& [code, m] = entry;
    // The code entry is 6 packed bytes, the type bit and a zero byte.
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
    // Because lines are appended in code order, this equals lineOf for this code.
    putU32(nodes, static_cast<uint32_t>(lines.size()));
    putU16(nodes, static_cast<uint16_t>(std::min<size_t>(m.line.size(), UINT16_MAX)));
    putU16(nodes, m.head);
    uint32_t link = 0;
    uint16_t slot = kNoRangeSlot;
    NodeKind kind = m.kind;
    // Grouping lists a path from the slot alone: a code with a level the file cannot place,
    // or more levels than a slot holds, is left to the general tree.
    if (kind == NodeKind::Icd && (m.chain.empty() || m.chain.size() > kMaxSlotLevels)) kind = NodeKind::Unplaced;
    // Every level of the chain, the code itself included, must have been described as Icd, or the
    // slot would list a level that grouping cannot place.
    if (kind == NodeKind::Icd)
      for (const PackedCode& p : m.chain)
        if (made.at(byteKey(p)).second.kind != NodeKind::Icd) kind = NodeKind::Unplaced;
    const size_t slotAt = slots.size();
    // The slot starts zeroed, so unused levels and the padding byte are 0.
    slots.resize(slotAt + kSlotSize, '\0');
    if (kind == NodeKind::Ranged) {
      // The link is the heading's number + 1, so 0 means no heading.
      link = m.heading ? numberOf(*m.heading) + 1 : 0;
      slot = maker.rangeSlot(m.rangeText);
      if (slot == kNoRangeSlot) kind = NodeKind::Unplaced;
    }
    const uint8_t levels = kind == NodeKind::Icd ? static_cast<uint8_t>(m.chain.size()) : 0;
    if (kind == NodeKind::Icd) {
      std::string path;
      // Each level takes 12 bytes; 4 + 5 * 12 = 64 fits one slot.
      for (const PackedCode& p : m.chain) {
        const uint32_t number = numberOf(p);
        putU32(path, rankOf[number]);
        putU32(path, lineOf[number].first);
        putU16(path, lineOf[number].second);
        putU16(path, 0);
      }
      slots.replace(slotAt + 4, path.size(), path);
    }
    slots[slotAt] = static_cast<char>(levels);
    slots[slotAt + 1] = static_cast<char>(kind);
    slots[slotAt + 2] = static_cast<char>(code.CodeType());
    unplaced += kind == NodeKind::Unplaced;
    putU32(nodes, link);
    putU16(nodes, slot);
    nodes.push_back(static_cast<char>(levels));
    nodes.push_back(static_cast<char>(kind));
    // For example, "A01.2" gets length 5, dot 3 and flags 3 (both "A01.2" and "A01" end in a
    // digit). Without a dot, substr takes the whole text, so both flags agree.
    const size_t dot = m.text.find('.');
    auto digitAt = [](std::string_view t) { return !t.empty() && t.back() >= '0' && t.back() <= '9'; };
    nodes.push_back(static_cast<char>(m.text.size()));
    nodes.push_back(static_cast<char>(dot == std::string::npos ? kNoDot : dot));
    nodes.push_back(static_cast<char>((digitAt(m.text) ? kEndsInDigit : 0) |
                                      (digitAt(std::string_view(m.text).substr(0, dot)) ? kStemEndsInDigit : 0)));
    nodes.push_back(static_cast<char>(code.CodeType()));
    lines += m.line.substr(0, UINT16_MAX);
  }
  // Range lines follow all code lines, so their offsets start where the code lines end.
  for (const auto& [key, range] : maker.ranges()) {
    putU64(rangeBytes, key);
    putU32(rangeBytes, static_cast<uint32_t>(lines.size()));
    putU16(rangeBytes, static_cast<uint16_t>(std::min<size_t>(range.line.size(), UINT16_MAX)));
    putU16(rangeBytes, 0);
    putU32(rangeBytes, range.textNumber);
    putU32(rangeBytes, 0);
    lines += range.line.substr(0, UINT16_MAX);
  }
  // Each word's hits in code-number order; a code named twice keeps its first hit. A word
  // with many hits gets a bitmap of its codes.
  std::string bitmaps;
  uint32_t bitmapCount = 0;
  const size_t m = bitmapWords(static_cast<uint32_t>(made.size()));
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  for (const auto& list : wordHits) {
    entries.clear();
    for (const HitRecord& h : list) {
      const int p = fitted(h.primary, kMaxScoreBits), s = fitted(h.secondary, kMaxScoreBits),
                t = fitted(h.tertiary, kMaxScoreBits), b = fitted(h.bonus, kMaxBonusBits);
      // A single score out of range makes the whole file fail, giving an empty string.
      if (p < 0 || s < 0 || t < 0 || b < 0) return {};
      const uint32_t scores = static_cast<uint32_t>(p | s << 7 | t << 14 | b << 21);
      entries.emplace_back(numberOf(h.code) | h.code.CodeType() << 24, scores);
    }
    // A stable sort keeps the list's original order among entries for the same code, so unique
    // keeps its first hit.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return (a.first & (kMaxCodeNumbers - 1)) < (b.first & (kMaxCodeNumbers - 1));
    });
    entries.erase(std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                  entries.end());
    // The index of this word's first hit within the hit table.
    putU32(words, static_cast<uint32_t>(hitCount));
    putU32(words, static_cast<uint32_t>(entries.size()));
    if (entries.size() >= kBitmapHits) {
      std::vector<uint32_t> ids;
      for (const auto& [number, scores] : entries) ids.push_back(number & (kMaxCodeNumbers - 1));
      appendBitmap(bitmaps, ids, m);
      putU32(words, ++bitmapCount);
    } else {
      putU32(words, 0);
    }
    for (const auto& [number, scores] : entries) {
      putU32(hits, number);
      putU32(hits, scores);
    }
    hitCount += entries.size();
  }
  // The header holds these counts as u32.
  if (hitCount > UINT32_MAX || lines.size() > UINT32_MAX) return {};

  // The code numbers of each type, when the types follow each other in number order.
  std::array<std::pair<uint32_t, uint32_t>, 5> typeRanges{};
  bool contiguous = made.size() < (size_t{1} << kTermNumberBits);
  {
    uint32_t number = 0, previous = 0;
    for (const auto& [key, entry] : made) {
      const uint32_t type = entry.first.CodeType();
      // The index is the bit position of the type bit: bit 1 gives 0, and bit 16 gives 4.
      const int t = type == 0 ? -1 : std::countr_zero(type);
      if (t < 0 || t > 4) {
        contiguous = false;
      } else if (number == 0 || type != previous) {
        // For example, types 1, 1, 4, 4 give [0, 2) at index 0 and [2, 4) at index 2, whereas 1,
        // 4, 1 reopens type 1 and breaks contiguity.
        if (typeRanges[static_cast<size_t>(t)].second != 0) contiguous = false;  // the type again, later
        typeRanges[static_cast<size_t>(t)] = {number, number + 1};
      } else {
        typeRanges[static_cast<size_t>(t)].second = number + 1;
      }
      previous = type;
      ++number;
    }
  }
  if (!contiguous) typeRanges = {};
  // Term lists need contiguous types (which also keeps numbers below 2^18) and exactly one term
  // entry per index word; otherwise every word gets "no term list".
  const TermListsMade termLists =
      contiguous && terms.size() == wordHits.size() ? makeTermLists(wordHits, terms, numberOf, made.size())
                                                    : TermListsMade(wordHits.size());

  std::string out(kSearchFileMagic);
  putU32(out, static_cast<uint32_t>(made.size()));
  putU32(out, static_cast<uint32_t>(wordHits.size()));
  putU32(out, static_cast<uint32_t>(hitCount));
  // This header field is always 0.
  putU32(out, 0);
  putU32(out, static_cast<uint32_t>(maker.ranges().size()));
  putU32(out, static_cast<uint32_t>(lines.size()));
  putU64(out, binding);
  putU32(out, bitmapCount);
  putU32(out, static_cast<uint32_t>(termLists.entries.size() / 4));
  putU32(out, static_cast<uint32_t>(termLists.weights.size() / 4));
  putU32(out, termLists.bitmapCount);
  // Pad to 64 bytes, then five (from, to) pairs take 40 bytes, and zeros fill the rest up to 128.
  out.resize(64, '\0');
  for (const auto& [from, to] : typeRanges) {
    putU32(out, from);
    putU32(out, to);
  }
  out.resize(kSearchHeaderSize, '\0');
  // The order of the tables here is the layout the reader computes its offsets from.
  out += codes;
  out += words;
  out += hits;
  out += bitmaps;
  out += termLists.table;
  out += termLists.entries;
  out += termLists.weights;
  out += termLists.bitmaps;
  out += nodes;
  // Padding to a multiple of 64 bytes puts each 64-byte slot at a multiple of 64 from the start of
  // the file.
  out.resize((out.size() + kSlotSize - 1) / kSlotSize * kSlotSize, '\0');  // a slot per cache line
  out += slots;
  out += rangeBytes;
  out += lines;
  if (stats) *stats = {made.size(), hitCount, unplaced, lines.size()};
  return out;
}

// Runs the search engine without a catalog to get the term entries of each index word, in index
// order, so that entry w matches word w's hits.
std::vector<TermEntries> termsOfFolder(const std::string& dataDir) {
  NoCatalog none;
  DoSearchResults engine(dataDir, none);
  WordIndex index;
  index.load(readDataFile(dataDir + "searchresults.idx"));
  std::vector<TermEntries> terms;
  terms.reserve(index.size());
  for (size_t w = 0; w < index.size(); ++w) terms.push_back(engine.termEntriesOf(std::string(index.word(w))));
  return terms;
}

// Hits, ranges and terms are all read from `dataDir`, and the binding is computed over that same
// folder, which ties the file to these sources.
std::string searchFileFor(const std::string& dataDir, const CodeCatalog& catalog, bool withTermLists) {
  WordIndex index;
  index.load(readDataFile(dataDir + "searchresults.idx"));
  DataReader dat(dataDir + "searchresults.dat");
  std::vector<std::vector<HitRecord>> wordHits(index.size());
  for (size_t w = 0; w < index.size(); ++w) readHits(dat, index.hitOffset(w), index.hitCount(w), wordHits[w]);
  CodeRanges ranges;
  ranges.load(dataDir + "ch_ranges.idx", dataDir + "ch_ranges.dat");
  const std::vector<TermEntries> terms = withTermLists ? termsOfFolder(dataDir) : std::vector<TermEntries>();
  return makeSearchFile(wordHits, terms, catalog, ranges, searchFileBinding(dataDir));
}

}  // namespace kes::search
