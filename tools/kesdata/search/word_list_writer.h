// Word lists in the block-indexed layout shared by the synonyms and the root families:
// a block index (u16 record count, then one 25-byte entry per 110th record), the 29-byte
// word records sorted by word, and the plain 23-byte list words.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kesdata::search {

constexpr size_t kBlockRecords = 110;
constexpr size_t kBlockEntrySize = 25;
constexpr size_t kWordRecordSize = 29;
constexpr size_t kListWordSize = 23;

struct WordListFiles {
  std::filesystem::path blockIndex;  // synonyms.sdx / roots_actual.idx
  std::filesystem::path records;     // synonyms.idx / roots_actual.dat
  std::filesystem::path words;       // synonyms.dat / roots_family.dat
};

struct WordListLimits {
  size_t maxRecords;  // 32767 where the record number is read signed, else 65535
  size_t maxList;     // longest list kept
};

// Keys and list words are upper-cased; keys cut to 23 characters (what a block-index entry
// holds), list words to 22. Keys beyond the limit are dropped (the last ones in order).
bool writeWordLists(const std::map<std::string, std::vector<std::string>>& lists, const WordListFiles& files,
                    const WordListLimits& limits, size_t& written, std::string& error);

}  // namespace kesdata::search
