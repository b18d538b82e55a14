// The master index store: which reference records a code has, and what they contain.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "codes/packed_code.h"
#include "store/mapped_file.h"
#include "store/master_btree.h"
#include "store/record_reader.h"
#include "store/record_types.h"
#include "store/tabular_file_set.h"

class TIndex {
 public:
  // Null paths mean data/mdix_btree.idx, data/mdix.idx and data/mdix.dat of the program
  // directory. Failures are reported (message or error log) and leave the store empty; the
  // three tabular file sets are always created.
  TIndex(const char* btreePath = nullptr, const char* indexPath = nullptr, const char* dataPath = nullptr);
  virtual ~TIndex();
  TIndex(const TIndex&) = delete;
  TIndex& operator=(const TIndex&) = delete;

  // True when the three files are mapped and hold data: a store that is not open answers
  // every lookup with "not found".
  bool IsOpen() const;
  // False when start-up found files of the data folder missing or of the wrong size.
  bool DataFolderIntact() const { return dataFolderIntact_; }

  // True when the code is in the B-tree and its presence flags share a bit with `mask`.
  bool HasRecord(const PackedCode& code, uint32_t mask) const;
  // True when the code has an index entry.
  bool Contains(const PackedCode& code) const;
  // The buffer size GetRecord needs for one record type, or a negative StoreResult.
  int GetRecordSize(const PackedCode& code, uint32_t type) const;
  // Fills `buffer` (capacity bytes) with the record; returns its size or a negative StoreResult.
  int GetRecord(const PackedCode& code, uint32_t type, void* buffer, int capacity) const;
  const MasterBTree& GetBTree() const { return btree_; }

  // Tabular listing: selects the set of the code's type and reads the code's section.
  void SelectTabular(const PackedCode& code);
  int TabularLineCount() const;
  int TabularHeaderLineCount() const;
  const std::string* TabularLine(int i) const;
  const LineHeader* TabularLineHeader(int i) const;
  const std::string* TabularHeaderLine(int i) const;
  bool TabularNextRange(std::string_view code, std::string* first, std::string* last) const;
  bool TabularPreviousRange(std::string_view code, std::string* first, std::string* last) const;
  // The CPT/HCPCS heading code under which `code` is listed: 1 with `heading` set, or 0.
  int EnclosingHeading(std::string_view code, std::string* heading) const;

 private:
  kes::store::MappedFile btreeFile_, indexFile_, dataFile_;
  MasterBTree btree_;
  kes::store::RecordReader records_;
  std::unique_ptr<TabularFileSet> chSet_, i9Set_, i10Set_;
  TabularFileSet* selected_ = nullptr;
  bool dataFolderIntact_ = true;
};
