// The alphabetic index of a procedure code book (data/cpt_index.idx/.dat or
// data/hcpcs_index.idx/.dat): a word list posting the entries of an indented text file, and
// the search that keeps the entry lines on paths holding every query word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kes::search {

inline constexpr size_t kProcWordCompare = 25;
inline constexpr size_t kProcMaxResultLines = 20000;
inline constexpr size_t kProcEntryLineLimit = 100;
inline constexpr int kProcMaxWords = 5;
inline constexpr std::string_view kNoIndexTerms = "No index terms were found based on the entered search criteria.";

class ProcIndex {
 public:
  struct Word {
    std::string text;
    std::vector<int32_t> postings;
  };

  ProcIndex(std::string idxPath, std::string datPath, std::string heading);
  // Reads the word list once (a missing file is reported by the opener and not read again).
  void ensureLoaded();
  void loadBytes(std::string_view bytes);
  const std::vector<Word>& words() const { return words_; }

  // Searches the query words (upper-cased, quotes removed). Returns the number of result
  // lines; unless `countOnly`, appends the heading and the formatted lines to `out`, or the
  // "No index terms..." line. `searched` receives the words searched.
  int search(const std::string& query, bool countOnly, std::vector<std::string>& out, bool listingMode,
             std::vector<std::string>& searched);

 private:
  std::string idxPath_, datPath_, heading_;
  bool loaded_ = false;
  std::vector<Word> words_;
};

}  // namespace kes::search
