/*
 * Keeps one CCI edition in memory. loadData decodes the whole index file into records_ plus a map
 * from code text to record position. The data file stays open in a DataReader, and a pair list is
 * read from it only when asked for. The has* queries look only at an index record's offsets, while
 * the get* queries follow an offset into getCciDetail, which turns the list into pair lines. g_cci
 * is a global slot for the reader in use and is cleared by that reader's destructor.
 */
#include "edits/cci.h"

#include "search/data_reader.h"
#include "settings/data_file.h"
#include "settings/log.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "settings/settings_keys.h"
#include "store/byte_view.h"
#include "updates/data_versions.h"

using kes::edits::CciIndexRecord;

CCI* g_cci = nullptr;

namespace {

constexpr const char* kCciLog = kes::keys::kCciLog;

void logCci(const char* operation, const std::string& message) {
  logError(operation, message, kCciLog);
}

}  // namespace

CCI::CCI()
    : dataSetId_(kes::updates::readCciPreference()),
      versionLabel_(kes::updates::cciVersionLabel(dataSetId_)) {}

CCI::~CCI() {
  // Clears the slot only when this reader is the installed one, so destroying any other reader
  // leaves the slot alone.
  if (g_cci == this) g_cci = nullptr;
}

void CCI::unload() {
  records_.clear();
  positions_.clear();
  data_.reset();
}

void CCI::loadData(int negatedDataSet) {
  // Unloading first means that any failure below leaves no records from the previous edition.
  unload();
  dataSetId_ = negatedDataSet;
  // Accepts 0 through -(kCciDataSets - 1), that is 0, -1, -2 or -3. dataSetId_ keeps even a
  // refused value.
  if (negatedDataSet > 0 || negatedDataSet <= -kes::edits::kCciDataSets) {
    kes::showMessage("CCI::loadData()  Invalid DataSetId of " + std::to_string(negatedDataSet), "",
                     kes::Icon::Error);
    return;
  }
  const int dataSet = -negatedDataSet;
  // The data reader is made before the index is read. If the index opens but the data file does
  // not, records exist while data_ is not open, and each detail read logs "NULL file pointer".
  data_ = std::make_unique<kes::search::DataReader>(kes::programPath(kes::edits::cciDataPath(dataSet)));
  bool opened = false;
  std::string index = readDataFile(kes::programPath(kes::edits::cciIndexPath(dataSet)), &opened);
  if (!opened) return;  // the opener has told the user
  records_ = kes::edits::decodeCciIndex(index);
  if (records_.empty()) {
    kes::showMessage("CCI::loadData() - No CCI index data to read.", "", kes::Icon::Warning);
    return;
  }
  positions_.reserve(records_.size());
  // If two records have the same code text, the later one overwrites the earlier position in the
  // map.
  for (size_t i = 0; i < records_.size(); ++i)
    positions_[records_[i].code.ToText()] = static_cast<int>(i);
}

void CCI::useEdition(int negatedDataSet) {
  // The preference is written before loading, so a CCI constructed afterwards starts with this
  // edition.
  kes::updates::writeCciPreference(negatedDataSet);
  versionLabel_ = kes::updates::cciVersionLabel(negatedDataSet);
  loadData(negatedDataSet);
}

const CciIndexRecord* CCI::find(const char* code, const char* operation) const {
  if (!code) {
    logCci(operation, "NULL pointer");
    return nullptr;
  }
  auto it = positions_.find(code);
  return it == positions_.end() ? nullptr : &records_[static_cast<size_t>(it->second)];
}

bool CCI::hasData(const char* code) const { return find(code, "CCI::hasData()") != nullptr; }

bool CCI::hasComponentData(const char* code) const {
  const CciIndexRecord* r = find(code, "CCI::hasComponentData()");
  // A negative offset in the index means the code has no list for that column.
  return r && r->column1Offset >= 0;
}

bool CCI::hasGreaterPxData(const char* code) const {
  const CciIndexRecord* r = find(code, "CCI::hasGreaterPxData()");
  return r && r->column2Offset >= 0;
}

std::string CCI::getComponentData(const char* code) {
  const CciIndexRecord* r = find(code, "CCI::getComponentData()");
  return r && r->column1Offset >= 0 ? getCciDetail(r->column1Offset) : std::string();
}

std::string CCI::getGreaterPxData(const char* code) {
  const CciIndexRecord* r = find(code, "CCI::getGreaterPxData()");
  return r && r->column2Offset >= 0 ? getCciDetail(r->column2Offset) : std::string();
}

std::string CCI::getCciDetail(int32_t offset) {
  constexpr const char* kOperation = "CCI::getCciDetail()";
  if (offset < 0) {
    logCci(kOperation, "Negetive data offset value: " + std::to_string(offset));
    return {};
  }
  if (!data_ || !data_->isOpen()) {
    logCci(kOperation, "NULL file pointer");
    return {};
  }
  // The first two bytes at the offset hold the list's int16 count. Fewer than two bytes means the
  // offset is at or past the end of the file.
  std::string_view head = data_->viewUpTo(offset, 2);
  if (head.size() < 2) return {};
  int16_t count = 0;
  kes::store::ByteView{reinterpret_cast<const uint8_t*>(head.data()), 2}.readI16(0, &count);
  // A zero or negative count gives no lines.
  if (count <= 0) return {};
  // Only the pairs the file really holds: a damaged count cannot read past its end.
  std::string_view list = data_->viewUpTo(int64_t{offset} + 2, size_t(count) * kes::edits::kCciPairSize);
  std::string lines;
  kes::store::ByteView view{reinterpret_cast<const uint8_t*>(list.data()), list.size()};
  // Each 10-byte pair holds the other code (6 bytes), the reason at byte 6 and the modifier at
  // byte 8. The loop stops at the last whole pair, so a pair cut off by the end of the file is
  // dropped.
  for (int64_t at = 0; view.has(at, kes::edits::kCciPairSize); at += kes::edits::kCciPairSize) {
    int16_t reason = 0, modifier = 0;
    view.readI16(at + 6, &reason);
    view.readI16(at + 8, &modifier);
    // Line feeds go only between lines, never after the last one.
    if (!lines.empty()) lines += '\n';
    lines += kes::edits::cciPairLine(PackedCode::FromBytes(view.at(at)), reason, modifier);
  }
  return lines;
}
