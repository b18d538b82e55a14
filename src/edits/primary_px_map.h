// The primary procedures of CPT add-on codes (data/primary_px.idx and data/primary_px.dat).
//
// Index: 12-byte records to the end of the file: packed add-on code (6), unused (2), int32
// offset of its list. List: int16 count, then entries of two packed codes (first, last); an
// entry whose two texts are equal (ignoring case) is that one code, otherwise the range of
// five-digit numeric codes from the first to the last.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codes/packed_code.h"

namespace kes::search {
class DataReader;
}

class PrimaryPxMap {
 public:
  static constexpr const char* kIndexPath = "data/primary_px.idx";
  static constexpr const char* kListPath = "data/primary_px.dat";
  static constexpr int kIndexRecordSize = 12;
  static constexpr int kEntrySize = 12;

  // The index is read at the first use; the list file is opened at the first list and kept
  // open until the map is destroyed.
  PrimaryPxMap();
  ~PrimaryPxMap();
  PrimaryPxMap(const PrimaryPxMap&) = delete;
  PrimaryPxMap& operator=(const PrimaryPxMap&) = delete;

  // Reads the index into the map; false when it cannot be opened (the map stays empty and is
  // tried again at the next use).
  bool load();
  // Whether the add-on code has primary procedures (loads the map first when it is empty).
  bool contains(std::string_view codeText);
  // The primary procedure code texts in list order; codes of a range only when they exist in
  // the master store, written with five digits.
  std::vector<std::string> list(std::string_view codeText);

 private:
  std::unordered_map<std::string, int32_t> offsets_;
  std::unique_ptr<kes::search::DataReader> lists_;
};

namespace kes::edits {

// One entry of a list: a single code (first == last) or a range of five-digit codes.
struct PrimaryPxEntry {
  PackedCode first, last;
};

struct PrimaryPxFiles {
  std::string index, lists;
};

// Both files for the data compiler and test fixtures: add-on codes in store order, each list
// with at most 32767 entries (the count is an int16).
PrimaryPxFiles buildPrimaryPxFiles(const std::map<PackedCode, std::vector<PrimaryPxEntry>>& lists);

}  // namespace kes::edits
