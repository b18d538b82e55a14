// The ICD alphabetic index file (i9_index.dat, i10_index.dat): a 4-byte offset of the top
// directory, the top directory and the main-term chains as whole 2400-byte blocks one after
// another (so that a reader finds them by offset or by reading on), then the entry trees.
// Every main term points to the leaf chain of its subterms, each subterm to the leaf chain of
// its own; the sorted main terms form chains of at most six blocks, and the top directory
// holds the first main term of each chain.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kesdata::search {

// One line of an index: its stored text (no line feed) and its subterms.
struct IndexLine {
  std::string text;
  std::vector<IndexLine> children;
};

constexpr size_t kDirectoryBlockSize = 2400;
constexpr size_t kTreeBlockSize = 2500;
constexpr size_t kMaxTreeEntries = 101;
constexpr size_t kMaxEntryLength = 700;
constexpr size_t kMaxChainBlocks = 6;
constexpr size_t kMaxTopEntries = 200;
constexpr size_t kMaxMainTerms = 40000;
// The first top entry sorts before every query word, so that the engine's step back to
// the entry before the first one not below the word always finds one.
inline constexpr const char* kFirstTopWord = "!";

struct IcdIndexStats {
  size_t mainTerms = 0;
  size_t lines = 0;
  size_t topEntries = 0;
  size_t cutTexts = 0;  // texts longer than an entry holds
};

// Sorts the main terms (case-insensitively) and writes the file. Fails when the index
// needs more than 200 top entries or has more than 40000 main terms.
bool writeIcdIndex(std::vector<IndexLine> mainTerms, const std::filesystem::path& file, IcdIndexStats& stats,
                   std::string& error);

}  // namespace kesdata::search
