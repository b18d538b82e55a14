// The word index of the word search: searchresults.idx (32-byte word entries, sorted)
// and searchresults.dat (14-byte hit records, contiguous per word).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codes/packed_code.h"

namespace kesdata::search {

struct WordHit {
  PackedCode code;
  int16_t primary = 0;
  int16_t secondary = 0;
  int16_t tertiary = 0;
  int16_t bonus = 0;
};

struct IndexedWord {
  std::string word;  // already an index word (normalised); stored upper-cased
  std::vector<WordHit> hits;
};

constexpr size_t kWordEntrySize = 32;
constexpr size_t kWordFieldSize = 26;
constexpr size_t kHitRecordSize = 14;
constexpr size_t kMaxHitsPerWord = 2000;

// The weight the engine gives a hit of the word itself; used to keep the best hits when a
// word has more than the engine can read.
int32_t termWeight(const WordHit& hit);

struct WordIndexStats {
  size_t words = 0;
  size_t hits = 0;
  size_t droppedHits = 0;  // beyond kMaxHitsPerWord
};

// The words as the index holds them, in its order: cut to the field, upper case, words that
// become equal merged (best score of each code kept); hits best first.
std::vector<IndexedWord> mergeIndexWords(std::vector<IndexedWord> words);

// The hits of a word that the index keeps when it has more than `limit`: each code type's
// next strongest hit in turn, so that a common word ("fracture", "acute") still finds the
// codes of every book; best first.
std::vector<WordHit> fairShare(std::vector<WordHit> hits, size_t limit);

// Writes the words, merged as mergeIndexWords does, with at most kMaxHitsPerWord hits each
// (the search file holds them all). Hits are written best first.
bool writeWordIndex(std::vector<IndexedWord> words, const std::filesystem::path& dir, WordIndexStats& stats,
                    std::string& error);

}  // namespace kesdata::search
