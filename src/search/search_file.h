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
//   node), the codes of its path below its category, its sibling key and, for CPT and HCPCS,
//   its range and heading: grouping becomes a walk over small integers that emits views into
//   this file.
//
// The file is bound to the files it was made from (word-search files, master store, ranges,
// CPT headings and sequences) by a fingerprint of their sizes and sampled bytes; the engine
// ignores it when they differ and searches the way the word-search files alone allow.
//
// Layout (little-endian; every count and offset is checked against the file's size):
//   header (64 bytes): "KESWSF01", u32 code count C, word count W, hit count H, chain count
//     K, range count R, line bytes L, u64 binding, 16 bytes reserved
//   codes    C x 8:  packed code (6), code type bit, 0           -- ascending by packed bytes
//   words    W x 8:  u32 first hit, u32 hit count                -- entry i of searchresults.idx
//   hits     H x 8:  u32 code number | type bit << 24; u32 scores: primary bits 0-6,
//                    secondary 7-13, tertiary 14-20, bonus 21-30 -- ascending code numbers
//   nodes    C x 32: code text (8, NUL-padded), f32 sibling key, u32 line offset, u16 line
//                    length, u16 head length (CPT/HCPCS: the line is its head, the text of
//                    the range it is listed under and a line feed; 0: the line never
//                    changes), u32 link (ICD: first chain entry; CPT: heading's number + 1),
//                    u16 range slot (CPT/HCPCS: its range node), u8 chain length, u8 kind,
//                    4 bytes 0
//   chains   K x 4:  code numbers: an ICD code's nodes from its category down to itself
//   ranges   R x 24: u64 range node text, u32 line offset, u16 line length, u16 0, u32 range
//                    text number (equal texts, equal numbers), u32 0
//   lines    L bytes
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::search {

inline constexpr std::string_view kSearchFileName = "wordsearch.dat";
inline constexpr std::string_view kSearchFileMagic = "KESWSF01";
inline constexpr size_t kSearchHeaderSize = 64;
inline constexpr size_t kCodeEntrySize = 8, kWordEntryBytes = 8, kHitEntrySize = 8, kNodeSize = 32,
                        kChainEntrySize = 4, kRangeEntrySize = 24;
inline constexpr uint32_t kMaxCodeNumbers = 1u << 24;
inline constexpr uint16_t kNoRangeSlot = 0xFFFF;

// How result grouping places a code.
enum class NodeKind : uint8_t {
  Unplaced = 0,  // grouping needs the general tree for it
  Icd = 1,       // under its category, through its chain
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

// The mapped file, checked against the data folder it lies in.
class SearchFile {
 public:
  struct Node {
    std::string_view text;
    float key = 0;
    std::string_view line;
    uint16_t headLength = 0;
    uint32_t link = 0;
    uint16_t rangeSlot = kNoRangeSlot;
    uint8_t chainLength = 0;
    NodeKind kind = NodeKind::Unplaced;
    uint32_t type = 0;  // code type bit
  };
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
  // The number of a code; -1 when it has none.
  long numberOf(const PackedCode& code) const;
  // The hits of index entry `word`: `count` entries of 8 bytes from the returned pointer
  // (null when the entry is outside the file or its hits are not all there).
  const unsigned char* hits(size_t word, size_t& count) const;
  // The node of a code (a Unplaced node for a number out of range or a damaged record).
  Node node(uint32_t number) const;
  // Chain entry `i`: a code number, or UINT32_MAX outside the chains.
  uint32_t chainEntry(uint32_t i) const;
  Range range(uint16_t slot) const;

 private:
  std::string_view text(uint32_t offset, uint32_t length) const;

  const unsigned char* map_ = nullptr;
  size_t mapSize_ = 0;
  const unsigned char* base_ = nullptr;  // set when usable
  uint32_t codes_ = 0, words_ = 0, hits_ = 0, chains_ = 0, ranges_ = 0, lineBytes_ = 0;
  const unsigned char *codeTable_ = nullptr, *wordTable_ = nullptr, *hitTable_ = nullptr, *nodeTable_ = nullptr,
                      *chainTable_ = nullptr, *rangeTable_ = nullptr, *lines_ = nullptr;
};

// The code number and type bit of hit entry `i` of SearchFile::hits, and its scores.
inline uint32_t loadU32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // the files are little-endian, as are the machines this runs on
}
inline uint32_t hitNumber(const unsigned char* hits, size_t i) { return loadU32(hits + 8 * i) & (kMaxCodeNumbers - 1); }
inline uint32_t hitType(const unsigned char* hits, size_t i) { return loadU32(hits + 8 * i) >> 24; }
inline uint32_t hitScoreBits(const unsigned char* hits, size_t i) { return loadU32(hits + 8 * i + 4); }

}  // namespace kes::search
