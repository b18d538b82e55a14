// The CCI edit files (data/cciunbun_N.idx and .dat) and the pair lines the viewers read.
//
// Index file: 16-byte records, one per code with edits: packed code (6), reserved (2), int32
// offset of the code's column-1 list, int32 offset of its column-2 list (negative: none).
// Data file: lists at byte offsets: int16 count n, then n pairs of 10 bytes: the other code (6),
// int16 reason, int16 modifier indicator (1: a modifier may break the pair).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::edits {

inline constexpr int kCciDataSets = 4;
inline constexpr int kCciIndexRecordSize = 16;
inline constexpr int kCciPairSize = 10;

struct CciIndexRecord {
  PackedCode code;
  int32_t column1Offset = -1;  // the column-2 codes that conflict with the code as column 1
  int32_t column2Offset = -1;  // the column-1 codes it conflicts with as column 2
};

struct CciPair {
  std::string code;
  int reason = 0;
  int modifier = 0;
};

// The relative paths of data set 0..3.
std::string cciIndexPath(int dataSet);
std::string cciDataPath(int dataSet);

// Every whole 16-byte record of an index file, in file order.
std::vector<CciIndexRecord> decodeCciIndex(std::string_view bytes);

// One pair line: "code^reason^modifier".
std::string cciPairLine(const PackedCode& other, int reason, int modifier);
// The pairs of pair lines joined by line feeds; a line that does not split into three fields
// at '^' is skipped.
std::vector<CciPair> parseCciPairLines(std::string_view lines);

// The reason text of a reason code ("Unknown Reason" for codes outside the table).
const char* cciReasonText(int reason);
// "Allowed" for indicator 1, "Not Allowed" for anything else.
const char* cciModifierText(int modifier);

// Writing, for the data compiler and test fixtures.
inline constexpr int kCciMaxListLength = 32767;  // the count is an int16

struct CciEdit {
  PackedCode column1, column2;
  int reason = 0;
  int modifier = 0;
};

struct CciFiles {
  std::string index, data;
  size_t cutLists = 0;  // lists longer than kCciMaxListLength, cut to it
};

// The two files of one data set: an index record per code of any pair (in store order), its
// column-1 list (its pairs as column 1, giving the column-2 codes) and its column-2 list (its
// pairs as column 2, giving the column-1 codes), each list in code text order.
CciFiles buildCciFiles(const std::vector<CciEdit>& edits);

}  // namespace kes::edits
