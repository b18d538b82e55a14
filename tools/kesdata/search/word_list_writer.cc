/*
 * Writes a word-list layout to three files. Keys and words are upper-cased, cut and merged into an
 * ordered map. One pass then fills the block index, the records and the list words, which are
 * written in that order.
 */
#include "word_list_writer.h"

#include <algorithm>

#include "byte_buffer.h"
#include "text_util.h"
#include "writers/file_output.h"

namespace kesdata::search {

bool writeWordLists(const std::map<std::string, std::vector<std::string>>& lists, const WordListFiles& files,
                    const WordListLimits& limits, size_t& written, std::string& error) {
  std::map<std::string, std::vector<std::string>> sorted;  // upper-case keys sort as the engine compares
  for (const auto& [key, list] : lists) {
    std::string k = upper(key.substr(0, kListWordSize));
    if (k.empty() || list.empty()) continue;
    auto& into = sorted[k];
    for (const std::string& w : list) {
      std::string u = upper(w.substr(0, kListWordSize - 1));
      if (!u.empty() && std::find(into.begin(), into.end(), u) == into.end()) into.push_back(u);
    }
  }
  // Keys beyond the cap are the last ones in map order, and the u16 count caps it at 65535.
  size_t count = std::min({sorted.size(), limits.maxRecords, size_t{65535}});

  ByteBuffer blocks, records, words;
  blocks.u16(static_cast<uint16_t>(count));
  size_t n = 0;
  for (const auto& [key, list] : sorted) {
    if (n == count) break;
    // The record holds the count in one byte, hence 255.
    size_t kept = std::min({list.size(), limits.maxList, size_t{255}});
    if (n % kBlockRecords == 0) {
      blocks.padded(key, kListWordSize);
      blocks.u16(static_cast<uint16_t>(n));
    }
    records.padded(key, 24);
    records.u8(static_cast<uint8_t>(kept));
    // Byte offset of the record's first list word: after a record of 3 words at offset 0, the next
    // record points at 69.
    records.i32(static_cast<int32_t>(words.size()));
    for (size_t i = 0; i < kept; ++i) words.padded(list[i], kListWordSize);
    ++n;
  }
  // 220 records give block entries at 0 and 110, so this adds the third; 221 records already have
  // one at 220.
  if (count % kBlockRecords == 0) {
    // count / 110 + 1 entries are promised; the one past the last record stands for nothing.
    blocks.padded("{zzzzz", kListWordSize);
    blocks.u16(static_cast<uint16_t>(count));
  }
  written = count;
  return writeFileAtomically(files.blockIndex, blocks.bytes(), &error) &&
         writeFileAtomically(files.records, records.bytes(), &error) &&
         writeFileAtomically(files.words, words.bytes(), &error);
}

}  // namespace kesdata::search
