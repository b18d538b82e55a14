// The alphabetic index of an ICD code book (data/i9_index.dat with data/i9_abbrev.dat, or
// data/i10_index.dat with data/i10_abbrev.dat): its two directory levels in memory, the
// entry trees read block by block, and the search of main terms and subterm paths.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/data_reader.h"

namespace kes::search {

inline constexpr size_t kDirectoryBlockSize = 2400;
inline constexpr size_t kTreeBlockSize = 2500;
inline constexpr size_t kEntryMax = 700;
inline constexpr int kMaxTreeEntries = 101;
inline constexpr size_t kMaxTopWords = 200;
inline constexpr size_t kMaxMainTerms = 40000;
inline constexpr size_t kMaxCandidates = 51;
inline constexpr size_t kPageLines = 100;
inline constexpr int kMaxIndexWords = 4;

struct IndexEntry {
  std::string text;  // ends with its line feed
  int32_t child = 0;
};

struct IndexBlock {
  int level = 0;  // 1: key block, 0: leaf block
  int32_t next = 0;
  std::vector<IndexEntry> entries;
};

// Parses one block from its bytes. `treeBlock` applies the entry-tree rules (at most 101
// entries, continued entries joined); faults are appended to `errors` as "ERROR^..." lines.
// False when the block header itself does not fit.
bool parseIndexBlock(std::string_view bytes, bool treeBlock, IndexBlock& block, std::vector<std::string>* errors);

// Cleans an entry text holding bytes at or above 0x80: column-heading bytes become their
// labels, other such bytes are dropped, and with `removePunctuation` so is every character
// that is neither a letter, a digit nor white space. Other texts come back unchanged.
std::string cleanIndexText(std::string_view text, bool removePunctuation, std::vector<std::string>* errors);
// The column-heading labels of the subtree listing (each with a leading blank).
std::string expandColumnHeadings(std::string_view text);

// Abbreviations (lower-cased lines "abbreviation<separator>expansion").
class Abbreviations {
 public:
  void loadBytes(std::string_view bytes);
  // The expansion of `word`, or the word itself.
  std::string expand(const std::string& word) const;

 private:
  std::vector<std::string> lines_;
  std::array<int, 26> firstLine_{};
};

class IcdIndex {
 public:
  struct MainTerm {
    std::string text;
    int32_t offset;
  };
  struct TopWord {
    std::string text;
    size_t firstMainTerm;
  };

  IcdIndex(std::string indexPath, std::string abbrevPath, bool icd10);
  // Loads both directory levels and the abbreviations once.
  void ensureLoaded();
  const std::vector<TopWord>& topWords() const { return top_; }
  const std::vector<MainTerm>& mainTerms() const { return mainTerms_; }

  // Splits the rebuilt query into at most four words, expands abbreviations, splits again
  // and removes repeated words.
  std::vector<std::string> prepareWords(const std::string& rebuilt);

  // Searches the prepared words (upper-cased in place) for code type 1, 2 or 16. Returns the
  // count of result-list lines; unless `countOnly`, appends the result lines (heading first)
  // to `out` and puts fault lines into `errors`.
  int search(std::vector<std::string>& words, uint32_t codeType, bool countOnly, std::vector<std::string>& out,
             std::vector<std::string>& errors, bool listingMode);

 private:
  struct Find {
    int32_t child = -1;
    std::string text;
    bool found = false;
  };
  Find treeSearch(DataReader& file, const std::string& word, int32_t offset, std::vector<std::string>* errors) const;
  void listSubtree(DataReader& file, int32_t offset, int level, uint32_t codeType, bool listingMode,
                   std::vector<std::string>& out, size_t limit, int& budget) const;

  std::string indexPath_, abbrevPath_;
  bool icd10_;
  bool loaded_ = false;
  std::vector<TopWord> top_;
  std::vector<MainTerm> mainTerms_;
  // The main terms that hold accented letters: the books place them by their bytes (after
  // every plain letter), not where a query without the accents looks for them.
  std::vector<size_t> accentedMainTerms_;
  Abbreviations abbreviations_;
};

}  // namespace kes::search
