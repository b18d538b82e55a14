// The CCI unbundling edits of the edition the user chose: which codes have edits, and the
// pairs of a code as pair lines ("code^reason^modifier", joined by line feeds).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codes/packed_code.h"
#include "edits/cci_format.h"

struct CPrintData;

namespace kes::search {
class DataReader;
}

class CCI {
 public:
  // Reads the edition setting and its label. The creator then calls loadData(dataSetId()).
  CCI();
  ~CCI();
  CCI(const CCI&) = delete;
  CCI& operator=(const CCI&) = delete;

  // Loads data set 0, 1, 2 or 3 given as 0, -1, -2 or -3; any other value shows a message and
  // leaves nothing loaded.
  void loadData(int negatedDataSet);
  // The preferences' switch: stores the new edition in the user's settings, takes its label
  // and reloads.
  void useEdition(int negatedDataSet);

  // A null code text writes "NULL pointer" to cci.log and gives false or empty text.
  bool hasData(const char* code) const;
  bool hasComponentData(const char* code) const;  // the code has a column-1 list
  bool hasGreaterPxData(const char* code) const;  // the code has a column-2 list
  std::string getComponentData(const char* code);
  std::string getGreaterPxData(const char* code);
  // The pair lines of the list at a data-file offset (empty, with a cci.log entry, for a
  // negative offset or a data file that is not open).
  std::string getCciDetail(int32_t offset);

  int dataSetId() const { return dataSetId_; }  // negated: 0, -1, -2, -3
  const std::string& versionLabel() const { return versionLabel_; }
  size_t codeCount() const { return records_.size(); }

  // The CCI report of a code with edits (nothing for a code without).
  void printCciReport(const PackedCode& code, CPrintData& data);

 private:
  const kes::edits::CciIndexRecord* find(const char* code, const char* operation) const;
  void unload();

  int dataSetId_ = 0;
  std::string versionLabel_;
  std::vector<kes::edits::CciIndexRecord> records_;
  std::unordered_map<std::string, int> positions_;  // code text -> index of records_
  std::unique_ptr<kes::search::DataReader> data_;
};

// The CCI reader of the lookup window that is open, if any (each lookup window makes its own
// and installs it; the destructor of the installed reader clears the slot).
extern CCI* g_cci;
