// Writes one tabular file set: <prefix>.sdx, <prefix>_range.idx, <prefix>.idx, <prefix>.dat.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/writer/store_write_result.h"

namespace kes::store {

// One record of the text file: the two line flag words and the text with its leading flag
// byte(s), without the line feed.
struct TextRecord {
  uint32_t w1 = 0, w2 = 0;
  std::string text;
};

// One record of the line index. `code` is at most 8 characters.
struct ListingLine {
  std::string code;
  uint8_t kind = 0;
  TextRecord text;
  int32_t sequence = 0;
};

// A heading of the listing and the lines that follow it. `key` is at most 8 characters.
struct Heading {
  std::string key;
  int32_t sequence = 0;
  std::vector<ListingLine> lines;
};

// A section (range) of the book and its header lines. firstCode at most 7 characters,
// lastCode at most 8.
struct Section {
  std::string firstCode, lastCode;
  int32_t lowSeq = 0, highSeq = 0;
  std::vector<TextRecord> headerLines;
};

// Both lists in book order.
struct TabularSet {
  std::vector<Section> sections;
  std::vector<Heading> headings;
};

// Writes the four files of the set, e.g. prefix dir/"i10_tabular". The text file holds the
// header lines of every section, then the lines of every heading, each in book order; a section
// without header lines gets the text offset -1. Texts holding a line feed or longer than 1999
// characters and over-long codes make it fail. `codes` of the result counts the listing lines.
StoreWriteResult writeTabularSet(const TabularSet& set, const std::filesystem::path& prefix);

}  // namespace kes::store
