/*
 * Opens the master store, made of a B-tree file, an index file and a data file, each
 * memory-mapped, and answers record queries on packed codes. A query finds the code's entry and
 * presence flags in the B-tree. It then hands the entry and the code's type to a RecordReader over
 * the index and data views, which sizes and fetches the record. The tabular methods delegate to
 * whichever of three tabular file sets SelectTabular last chose by code type. Until a choice
 * succeeds they return 0, nullptr or false.
 */
#include "store/t_index.h"

#include <cstring>
#include <filesystem>

#include "settings/log.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "store/data_folder_check.h"

using kes::store::MappedFile;

namespace {

std::string pathOr(const char* given, const char* relative) {
  return given != nullptr ? std::string(given) : kes::programPath(relative);
}

std::unique_ptr<TabularFileSet> tabularSet(const std::string& name, int keyLength) {
  // For "ch" this gives data/ch_tabular.sdx, data/ch_tabular_range.idx, data/ch_tabular.idx and
  // data/ch_tabular.dat, resolved against the program path.
  std::string base = "data/" + name + "_tabular";
  return std::make_unique<TabularFileSet>(kes::programPath(base + ".sdx"), kes::programPath(base + "_range.idx"),
                                          kes::programPath(base + ".idx"), kes::programPath(base + ".dat"),
                                          keyLength);
}

void openBTree(MappedFile& file, const std::string& path) {
  // Open failures are shown to the user here, while the index and data files are only logged.
  MappedFile::Status status = file.open(path);
  if (status == MappedFile::Status::OpenFailed) {
    kes::messages().show(std::strerror(file.error()), "Create File return", kes::Buttons::Ok);
    kes::showMessage("Make sure that the DATA sub-directory exists under Codrix's working directory.");
  } else if (status == MappedFile::Status::MapFailed) {
    kes::messages().show(std::strerror(file.error()), "Create File mapping return", kes::Buttons::Ok);
  }
}

// An empty file is as useless as a missing one.
void openLogged(MappedFile& file, const std::string& path, const char* message) {
  if (file.open(path) != MappedFile::Status::Mapped || file.view().size == 0)
    logError("TIndex::TIndex()", message);
}

}  // namespace

// records_ starts on empty views because RecordReader has no default constructor. It is rebuilt at
// the end, after the files are mapped.
TIndex::TIndex(const char* btreePath, const char* indexPath, const char* dataPath)
    : records_({}, {}),
      chSet_(tabularSet("ch", 5)),
      i9Set_(tabularSet("i9", 3)),
      i10Set_(tabularSet("i10", 3)) {
  const std::string btree = pathOr(btreePath, "data/mdix_btree.idx");
  // Checks the folder holding the B-tree file, whether that path was given or defaulted.
  dataFolderIntact_ = kes::store::checkDataFolderAtStart(std::filesystem::path(btree).parent_path());
  openBTree(btreeFile_, btree);
  openLogged(indexFile_, pathOr(indexPath, "data/mdix.idx"), "Invalid Master Index handle!");
  openLogged(dataFile_, pathOr(dataPath, "data/mdix.dat"), "Invalid Master Data handle!");
  btree_ = MasterBTree(btreeFile_.view());
  records_ = kes::store::RecordReader(indexFile_.view(), dataFile_.view());
}

TIndex::~TIndex() = default;

bool TIndex::IsOpen() const {
  return btree_.HasPages() && indexFile_.mapped() && indexFile_.view().size > 0 &&
         dataFile_.mapped() && dataFile_.view().size > 0;
}

// Any overlap with the mask counts, so a two-bit mask such as BT_CPT_XCODES (136) matches flags
// that carry only bit 8.
bool TIndex::HasRecord(const PackedCode& code, uint32_t mask) const {
  uint32_t flags = 0;
  return btree_.Find(code, &flags) == MasterBTree::kFound && (flags & mask) != 0;
}

bool TIndex::Contains(const PackedCode& code) const {
  int32_t entry = -1;
  // A found code with a negative entry is treated as absent.
  return btree_.Find(code, nullptr, &entry) == MasterBTree::kFound && entry >= 0;
}

int TIndex::GetRecordSize(const PackedCode& code, uint32_t type) const {
  if (!kes::store::isRecordType(type)) return STORE_BAD_TYPE;
  int32_t entry = -1;
  if (btree_.Find(code, nullptr, &entry) != MasterBTree::kFound) return STORE_NO_CODE;
  return records_.size(code.CodeType(), entry, type);
}

int TIndex::GetRecord(const PackedCode& code, uint32_t type, void* buffer, int capacity) const {
  if (!kes::store::isRecordType(type)) return STORE_BAD_TYPE;
  // These two types clear the whole caller buffer before any lookup, so the buffer is zeroed even
  // when the call then fails.
  if ((type == BT_CPT_ASSIST || type == BT_ICD9_AHA) && buffer != nullptr && capacity > 0)
    std::memset(buffer, 0, static_cast<size_t>(capacity));
  int32_t entry = -1;  // one lookup serves the size and the fetch
  if (btree_.Find(code, nullptr, &entry) != MasterBTree::kFound) return STORE_NO_CODE;
  int size = records_.size(code.CodeType(), entry, type);
  if (size < 0) return size;
  // A null buffer is accepted only for a record of size 0.
  if (capacity < size || (buffer == nullptr && size > 0)) return STORE_BUFFER_SMALL;
  return records_.fetch(code.CodeType(), entry, type, static_cast<uint8_t*>(buffer), capacity);
}

void TIndex::SelectTabular(const PackedCode& code) {
  // Clearing first means an invalid or unknown code leaves no set selected.
  selected_ = nullptr;
  if (!code.IsValid()) return;
  switch (code.CodeType()) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: selected_ = i9Set_.get(); break;
    case CT_CPT:
    case CT_HCPCS: selected_ = chSet_.get(); break;
    case CT_ICD10CM: selected_ = i10Set_.get(); break;
    default: return;
  }
  selected_->selectCode(code.ToText());
}

int TIndex::TabularLineCount() const { return selected_ ? selected_->lineCount() : 0; }

int TIndex::TabularHeaderLineCount() const { return selected_ ? selected_->headerLineCount() : 0; }

const std::string* TIndex::TabularLine(int i) const { return selected_ ? selected_->lineAt(i) : nullptr; }

const LineHeader* TIndex::TabularLineHeader(int i) const {
  return selected_ ? selected_->lineHeader(i) : nullptr;
}

const std::string* TIndex::TabularHeaderLine(int i) const {
  return selected_ ? selected_->headerLineAt(i) : nullptr;
}

bool TIndex::TabularNextRange(std::string_view code, std::string* first, std::string* last) const {
  return selected_ && selected_->nextRange(code, first, last);
}

bool TIndex::TabularPreviousRange(std::string_view code, std::string* first, std::string* last) const {
  return selected_ && selected_->previousRange(code, first, last);
}

// Always uses the ch set, whatever SelectTabular chose.
int TIndex::EnclosingHeading(std::string_view code, std::string* heading) const {
  return chSet_->enclosingHeading(code, heading) ? 1 : 0;
}
