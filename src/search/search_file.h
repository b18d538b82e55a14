// data/wordsearch.dat: what makes the word search exact and fast, written by the data
// compiler beside the word-search files it belongs to.
//
// - Complete hit lists. searchresults.dat holds the best 2000 hits of a word; a common word
//   ("right", "fracture", "encounter") has many more, and cutting its list before the lists
//   are intersected loses the very codes the other words point to. Here every index word has
//   all its hits, in code-number order, with the same four scores.
// - Code numbers. Every code of the hit lists and of the result lines is numbered densely, so
//   a search marks and intersects codes in bitmaps and arrays instead of hashing packed codes.
// - Result lines. Every code's finished result line (what result grouping lists for its
//   node) and its place: for an ICD code, the levels of its path below its category with
//   their lines and book order, in one cache line; for CPT and HCPCS, its range and heading.
//   Grouping becomes a counting sort over small integers that emits views into this file.
//
// The file is bound to the files it was made from (word-search files, master store, ranges,
// CPT headings and sequences) by a fingerprint of their sizes and sampled bytes; the engine
// ignores it when they differ and searches the way the word-search files alone allow.
//
// Layout (little-endian; every count and offset is checked against the file's size):
//   header (128 bytes): "KESWSF05", u32 code count C, word count W, hit count H, 0, range
//     count R, line bytes L, u64 binding, u32 bitmap count B, term entry count T,
//     weight count P, term bitmap count Q, 8 bytes 0; at 64, per code type (bits 1 ... 16)
//     the code numbers [from, to) it holds (the types follow each other in number order;
//     all zero when they do not, and then there are no term lists), zeros to 128 bytes
//   codes    C x 8:  packed code (6), code type bit, 0           -- ascending by packed bytes
//   words    W x 12: u32 first hit, u32 hit count, u32 bitmap (its number + 1; 0: none)
//                                                                -- entry i of searchresults.idx
//   hits     H x 8:  u32 code number | type bit << 24; u32 scores: primary bits 0-6,
//                    secondary 7-13, tertiary 14-20, bonus 21-30 -- ascending code numbers
//   bitmaps  B x (M x 12), M = C / 64 rounded up: for a word with many hits, one bit per code
//                    (M u64), then per u64 the number of bits set before it (M u32): a
//                    search tests a few candidates against a long list and finds their hits
//                    without reading the list
//   terms    W x 16: u32 first term entry, u32 entry count (0xFFFFFFFF: no term list), u32
//                    first weight, u32 term bitmap (its number + 1; 0: none): the codes that
//                    index word `i` reaches as a search term, with its synonyms and root
//                    family weighed as the search weighs them (kept where the term's codes
//                    fit 18 bits and its weights 14)
//   entries  T x 4:  code number (bits 0-17) | weight number (bits 18-31) -- ascending codes
//   weights  P x 4:  i32 weights, by term from its first weight
//   tbitmaps Q x (M x 12): bitmaps of the term lists with many codes, as above
//   nodes    C x 32: code text (8, NUL-padded), f32 sibling key, u32 line offset, u16 line
//                    length, u16 head length (CPT/HCPCS: the line is its head, the text of
//                    the range it is listed under and a line feed; 0: the line never
//                    changes), u32 link (CPT: heading's number + 1; else 0), u16 range
//                    slot (CPT/HCPCS: its range node), u8 level count (as its slot's), u8 kind,
//                    u8 text length, u8 dot position (0xFF: none), u8 flags (1: the text
//                    ends in a digit, 2: so does its part before the dot), u8 code type bit
//   zeros    to the next multiple of 64 bytes of the file
//   slots    C x 64: u8 level count N (ICD: 1 to 5; else 0), u8 kind (as the node's), u8
//                    code type bit, u8 0, then N levels of 12 bytes: u32 book rank (the
//                    code's place among all codes by code type and text), u32 line offset,
//                    u16 line length, u16 0 -- an ICD code's path from its category down to
//                    itself: what grouping reads of a ranked code, one cache line each
//   ranges   R x 24: u64 range node text, u32 line offset, u16 line length, u16 0, u32 range
//                    text number (equal texts, equal numbers), u32 0
//   lines    L bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::search {

inline constexpr std::string_view kSearchFileName = "wordsearch.dat";
inline constexpr std::string_view kSearchFileMagic = "KESWSF05";
inline constexpr size_t kSearchHeaderSize = 128;
inline constexpr size_t kCodeEntrySize = 8, kWordEntryBytes = 12, kHitEntrySize = 8, kNodeSize = 32,
                        kRangeEntrySize = 24, kTermEntryBytes = 16;
inline constexpr size_t kSlotSize = 64, kSlotLevelSize = 12, kMaxSlotLevels = 5;
inline constexpr uint32_t kNoTermList = 0xFFFFFFFF;
inline constexpr int kTermNumberBits = 18, kTermWeightBits = 14;
// Term lists with at least this many codes have a bitmap.
inline constexpr uint32_t kTermBitmapCodes = 4096;
inline constexpr uint32_t kMaxCodeNumbers = 1u << 24;
// Words with at least this many hits have a bitmap.
inline constexpr uint32_t kBitmapHits = 2048;
inline constexpr uint16_t kNoRangeSlot = 0xFFFF;
inline constexpr uint8_t kNoDot = 0xFF;
inline constexpr uint8_t kEndsInDigit = 1, kStemEndsInDigit = 2;

// How result grouping places a code.
enum class NodeKind : uint8_t {
  Unplaced = 0,  // grouping needs the general tree for it
  Icd = 1,       // under its category, through the levels of its path
  Ranged = 2,    // CPT and HCPCS: under its range (and heading)
};

// The files the search file is made from; a change to any of them unbinds it.
const std::vector<std::string_view>& searchFileSources();

// A fingerprint of the sources in `dataDir` (ending in "/"): each file's size and 4 KB of
// bytes sampled across it. Cheap enough for the first search of every window, and it tells
// apart any two compiles of real data.
uint64_t searchFileBinding(const std::string& dataDir);

// A 64-bit key of a code text of at most eight characters (longer texts get the key of
// their first eight).
inline uint64_t textKey(std::string_view text) {
  uint64_t key = 0;
  std::memcpy(&key, text.data(), std::min<size_t>(text.size(), 8));
  return key;
}

struct HitScores {
  int16_t primary = 0, secondary = 0, tertiary = 0, bonus = 0;
};

inline HitScores unpackScores(uint32_t v) {
  return {static_cast<int16_t>(v & 0x7F), static_cast<int16_t>((v >> 7) & 0x7F),
          static_cast<int16_t>((v >> 14) & 0x7F), static_cast<int16_t>((v >> 21) & 0x3FF)};
}

// Little-endian fields in place (the files are little-endian, as are the machines this runs on).
inline uint16_t loadU16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline uint32_t loadU32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint64_t loadU64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline size_t bitmapWords(uint32_t codes) { return (size_t{codes} + 63) / 64; }
// The code number and type bit of hit entry `i` of SearchFile::hits, and its scores.
inline uint32_t hitNumber(const unsigned char* hits, size_t i) { return loadU32(hits + 8 * i) & (kMaxCodeNumbers - 1); }
inline uint32_t hitType(const unsigned char* hits, size_t i) { return loadU32(hits + 8 * i) >> 24; }
inline uint32_t hitScoreBits(const unsigned char* hits, size_t i) { return loadU32(hits + 8 * i + 4); }

// A code's node record (kNodeSize bytes), read at once.
class NodeRecord {
 public:
  explicit NodeRecord(const unsigned char* p) { std::memcpy(&f_, p, sizeof f_); }
  uint64_t text() const { return f_.text; }  // textKey of the code's text
  uint8_t length() const { return f_.length; }
  bool dot() const { return f_.dot != kNoDot; }
  // textKey of the text before the dot (the whole text without one).
  uint64_t stem() const { return dot() ? f_.text & ((uint64_t{1} << (8 * f_.dot)) - 1) : f_.text; }
  uint32_t lineOffset() const { return f_.lineOffset; }
  uint16_t lineLength() const { return f_.lineLength; }
  uint16_t head() const { return f_.head; }
  uint32_t link() const { return f_.link; }
  uint16_t rangeSlot() const { return f_.rangeSlot; }
  NodeKind kind() const { return static_cast<NodeKind>(f_.kind); }
  uint32_t type() const { return f_.type; }

 private:
  // The record's layout (little-endian, as the machines this runs on).
  struct Fields {
    uint64_t text;
    float key;
    uint32_t lineOffset;
    uint16_t lineLength, head;
    uint32_t link;
    uint16_t rangeSlot;
    uint8_t levels, kind, length, dot, flags, type;
  };
  static_assert(sizeof(Fields) == kNodeSize && offsetof(Fields, link) == 20 && offsetof(Fields, type) == 31);
  Fields f_;
};

// What grouping needs of a ranked code: how to place it, and for an ICD code its levels.
struct CodePlace {
  NodeKind kind = NodeKind::Unplaced;
  uint8_t type = 0;  // code type bit
  uint8_t levels = 0;
  const unsigned char* level = nullptr;  // `levels` entries of kSlotLevelSize bytes
};

// The mapped file, checked against the data folder it lies in.
class SearchFile {
 public:
  struct Range {
    uint64_t textKey = 0;
    std::string_view line;  // the range text and a line feed
    uint32_t textNumber = 0;
  };

  SearchFile() = default;
  // Maps `dataDir` + kSearchFileName quietly (the file is optional); usable only when it is
  // whole, its counts agree with `indexWords` and it is bound to `binding`.
  SearchFile(const std::string& dataDir, size_t indexWords, uint64_t binding);
  ~SearchFile();
  SearchFile(const SearchFile&) = delete;
  SearchFile& operator=(const SearchFile&) = delete;

  bool usable() const { return base_ != nullptr; }
  uint32_t codeCount() const { return codes_; }
  size_t rangeCount() const { return ranges_; }
  PackedCode code(uint32_t number) const;
  // The code type bit of a code (0 for a number out of range).
  uint32_t codeType(uint32_t number) const { return number < codes_ ? codeTable_[size_t{number} * kCodeEntrySize + 6] : 0; }
  // The number of a code; -1 when it has none.
  long numberOf(const PackedCode& code) const;
  // The hits of index entry `word`: `count` entries of 8 bytes from the returned pointer
  // (null when the entry is outside the file or its hits are not all there).
  const unsigned char* hits(size_t word, size_t& count) const;
  // A word's hits with its bitmap (bits null when it has none).
  struct WordHits {
    const unsigned char* hits = nullptr;
    size_t count = 0;
    const unsigned char* bits = nullptr;   // M u64
    const unsigned char* ranks = nullptr;  // M u32
  };
  WordHits wordHits(size_t word) const;
  // What index word `word` reaches as a search term, with its weights; count 0 and null
  // entries when it has no term list.
  struct TermList {
    const unsigned char* entries = nullptr;
    size_t count = 0;
    const unsigned char* weights = nullptr;
    size_t weightCount = 0;
    const unsigned char* bits = nullptr;   // M u64
    const unsigned char* ranks = nullptr;  // M u32
  };
  TermList termList(size_t word) const;
  // The code numbers [from, to) of code type `typeIndex` (0: bit 1 ... 4: bit 16); from = to
  // when unknown.
  std::pair<uint32_t, uint32_t> typeRange(int typeIndex) const {
    return {loadU32(map_ + 64 + 8 * typeIndex), loadU32(map_ + 68 + 8 * typeIndex)};
  }

  // The node record of a code; null for a number out of range.
  const unsigned char* node(uint32_t number) const {
    return number < codes_ ? nodeTable_ + size_t{number} * kNodeSize : nullptr;
  }
  // The place of a code from its slot (Unplaced for a number out of range or a damaged slot).
  CodePlace place(uint32_t number) const {
    CodePlace p;
    if (number >= codes_) return p;
    const unsigned char* at = slotTable_ + size_t{number} * kSlotSize;
    p.kind = static_cast<NodeKind>(at[1]);
    p.type = at[2];
    p.levels = at[0];
    p.level = at + 4;
    if (p.levels > kMaxSlotLevels || (p.kind == NodeKind::Icd) != (p.levels > 0)) p.kind = NodeKind::Unplaced;
    return p;
  }
  // Whether grouping can place the code of a record: a kind it knows and a text of one to
  // eight characters with its dot inside.
  static bool placeable(NodeRecord r) {
    return (r.kind() == NodeKind::Icd || r.kind() == NodeKind::Ranged) && r.length() >= 1 && r.length() <= 8 &&
           (!r.dot() || r.stem() != r.text());
  }
  // A record's line (empty when it does not lie in the file).
  std::string_view line(NodeRecord r) const { return text(r.lineOffset(), r.lineLength()); }
  // The line bytes [offset, offset + length) (empty when they do not lie in the file).
  std::string_view lineAt(uint32_t offset, uint32_t length) const { return text(offset, length); }
  Range range(uint16_t slot) const {
    Range r;
    if (slot >= ranges_) return r;
    const unsigned char* p = rangeTable_ + size_t{slot} * kRangeEntrySize;
    r.textKey = loadU64(p);
    r.line = text(loadU32(p + 8), loadU16(p + 12));
    r.textNumber = loadU32(p + 16);
    return r;
  }
  // The range text number of a slot (UINT32_MAX outside the ranges).
  uint32_t rangeTextNumber(uint16_t slot) const {
    return slot < ranges_ ? loadU32(rangeTable_ + size_t{slot} * kRangeEntrySize + 16) : UINT32_MAX;
  }

 private:
  std::string_view text(uint32_t offset, uint32_t length) const {
    if (offset > lineBytes_ || length > lineBytes_ - offset) return {};
    return {reinterpret_cast<const char*>(lines_) + offset, length};
  }

  const unsigned char* map_ = nullptr;
  size_t mapSize_ = 0;
  const unsigned char* base_ = nullptr;  // set when usable
  uint32_t codes_ = 0, words_ = 0, hits_ = 0, ranges_ = 0, lineBytes_ = 0, bitmaps_ = 0;
  uint32_t termEntries_ = 0, weights_ = 0, termBitmaps_ = 0;
  const unsigned char *codeTable_ = nullptr, *wordTable_ = nullptr, *hitTable_ = nullptr, *bitmapTable_ = nullptr,
                      *termTable_ = nullptr, *termEntryTable_ = nullptr, *weightTable_ = nullptr,
                      *termBitmapTable_ = nullptr, *nodeTable_ = nullptr, *slotTable_ = nullptr,
                      *rangeTable_ = nullptr, *lines_ = nullptr;
};

// The bits set in `v`, inline: without a processor target the builtin calls a library routine.
inline uint32_t bitsSet(uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<uint32_t>((v * 0x0101010101010101ull) >> 56);
}

// Where code `number` is in a list with a bitmap of `count` codes (its bits and ranks); -1
// when the list does not hold it.
inline long indexByBitmap(const unsigned char* bits, const unsigned char* ranks, size_t count, uint32_t number) {
  uint64_t word;
  std::memcpy(&word, bits + 8 * (number >> 6), 8);
  if (!((word >> (number & 63)) & 1)) return -1;
  const uint64_t below = (uint64_t{1} << (number & 63)) - 1;
  const size_t at = loadU32(ranks + 4 * (number >> 6)) + bitsSet(word & below);
  return at < count ? static_cast<long>(at) : -1;  // a damaged rank finds nothing
}
inline long hitIndexOf(const SearchFile::WordHits& w, uint32_t number) {
  return indexByBitmap(w.bits, w.ranks, w.count, number);
}

// Term list entry `i`: its code number, and its weight (0 for a weight number outside the
// term's weights).
inline uint32_t termNumber(const SearchFile::TermList& t, size_t i) {
  return loadU32(t.entries + 4 * i) & ((1u << kTermNumberBits) - 1);
}
inline int32_t termWeight(const SearchFile::TermList& t, size_t i) {
  const uint32_t w = loadU32(t.entries + 4 * i) >> kTermNumberBits;
  return w < t.weightCount ? static_cast<int32_t>(loadU32(t.weights + 4 * w)) : 0;
}

}  // namespace kes::search
