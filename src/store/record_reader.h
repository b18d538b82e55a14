// Size and fetch of the records of one index entry, following its slots into the data file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/byte_view.h"

namespace kes::store {

// True for the record-type values that can be sized and fetched.
bool isRecordType(uint32_t type);

class RecordReader {
 public:
  RecordReader(ByteView index, ByteView data) : index_(index), data_(data) {}

  // The buffer size a fetch needs, or a negative StoreResult. `codeType` is the code type of
  // the key whose entry lies at `entry`; a record type that code type does not hold gives -1.
  int size(uint32_t codeType, int32_t entry, uint32_t type) const;
  // Writes the record; the caller has checked that `capacity` is at least size().
  int fetch(uint32_t codeType, int32_t entry, uint32_t type, uint8_t* buffer, int capacity) const;

 private:
  class Out;
  struct Compressed {
    int32_t plainLength;
    const uint8_t* stream;
    int32_t streamLength;
  };
  struct Groups {
    int16_t counts[6];
    int total;
    const uint8_t* codes;
  };
  struct DrgNodeRef {
    int32_t record, text;
  };

  int run(uint32_t codeType, int32_t entry, uint32_t type, Out* out) const;

  bool slot(int32_t entry, int offset, int32_t* value) const;
  bool chain(int32_t entry, int offset, std::vector<int32_t>* pieces) const;
  bool drgNodes(int32_t entry, std::vector<DrgNodeRef>* nodes) const;
  bool offsetList(int32_t offset, std::vector<int32_t>* offsets) const;
  bool compressed(int32_t offset, Compressed* record) const;
  bool shortText(int32_t offset, std::string_view* text) const;
  bool prefixedText(int32_t offset, std::string_view* text) const;
  bool stringList(int32_t offset, std::vector<std::string_view>* strings) const;
  bool groups(int32_t offset, int groupCount, Groups* record) const;

  int chainOfCompressed(int32_t entry, int offset, Out* out) const;
  int listOfCompressed(int32_t entry, int offset, Out* out) const;
  int chainOfShortTexts(int32_t entry, int offset, int whenAbsent, Out* out) const;
  int chainOfReferences(int32_t entry, int offset, Out* out) const;
  int chainOfStringLists(int32_t entry, int offset, Out* out) const;
  int crosscodes(int32_t entry, int groupCount, Out* out) const;
  int drgBlocks(int32_t entry, Out* out) const;
  int text(int32_t entry, int offset, bool prefixed, Out* out) const;
  int compressedText(int32_t entry, int offset, Out* out) const;
  int medicare(int32_t entry, Out* out) const;
  int codeList(int32_t entry, int offset, Out* out) const;
  int icd9Map(int32_t entry, Out* out) const;

  ByteView index_;
  ByteView data_;
};

}  // namespace kes::store
