// The code catalog over the process-wide master store and CPT sequence list.
#include <cstring>
#include <vector>

#include "codes/code_seq.h"
#include "search/code_catalog.h"
#include "settings/process_state.h"
#include "store/record_types.h"
#include "store/t_index.h"
#include "store/tabular_file_set.h"

namespace kes::search {
namespace {

// Fetches the record of the type that descriptionRecordType gives for the code's type, where 0
// means the type has no description. A 4096-byte local buffer serves most records; only
// STORE_BUFFER_SMALL leads to asking the size and fetching again into a heap buffer.
std::optional<std::string> descriptionIn(const TIndex& index, const PackedCode& code) {
  uint32_t type = descriptionRecordType(code.CodeType());
  if (type == 0) return std::nullopt;
  // Descriptions are short: one fetch into a local buffer, the size asked only when larger.
  char local[4096];
  int got = index.GetRecord(code, type, local, sizeof local);
  // The text ends at the first NUL among the bytes returned, so any padding in the record is
  // dropped.
  if (got >= 0) return std::string(local, strnlen(local, static_cast<size_t>(got)));
  // Any other failure, such as a missing record, gives no description without a second fetch.
  if (got != STORE_BUFFER_SMALL) return std::nullopt;
  int size = index.GetRecordSize(code, type);
  if (size < 0) return std::nullopt;
  // The extra zeroed byte past `size` is never handed to GetRecord, so the buffer stays terminated
  // even when the record fills all `size` bytes.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  got = index.GetRecord(code, type, buffer.data(), size);
  if (got < 0) return std::nullopt;
  return std::string(buffer.data(), strnlen(buffer.data(), static_cast<size_t>(got)));
}

// Catalog over the process-wide g_index and g_codeSeq. Every query answers "none" (nullopt, false
// or 0) while these are unset, so it can be called before the store is open.
class StoreCatalog final : public CodeCatalog {
 public:
  std::optional<std::string> descriptionRecord(const PackedCode& code) const override {
    if (!g_index) return std::nullopt;
    return descriptionIn(*g_index, code);
  }
  bool contains(const PackedCode& code) const override { return g_index && g_index->Contains(code); }
  std::optional<std::string> enclosingHeading(std::string_view cptCode) const override {
    std::string heading;
    // EnclosingHeading reports a heading with 1; any other value counts as none.
    if (!g_index || g_index->EnclosingHeading(cptCode, &heading) != 1) return std::nullopt;
    return heading;
  }
  uint32_t cptSequence(std::string_view codeText) const override {
    return g_codeSeq ? g_codeSeq->GetSequence(codeText) : 0;
  }
};

// Catalog over the files of one folder. The file names are appended directly to `dir`, so it must
// end in a separator.
class FolderCatalog final : public CodeCatalog {
 public:
  explicit FolderCatalog(const std::string& dir)
      : index_((dir + "mdix_btree.idx").c_str(), (dir + "mdix.idx").c_str(), (dir + "mdix.dat").c_str()),
        headings_(dir + "ch_tabular.sdx", dir + "ch_tabular_range.idx", dir + "ch_tabular.idx",
                  dir + "ch_tabular.dat", 5),
        sequences_(dir + "code_seq.idx", dir + "code_seq_bycode.idx") {}

  std::optional<std::string> descriptionRecord(const PackedCode& code) const override {
    return descriptionIn(index_, code);
  }
  bool contains(const PackedCode& code) const override { return index_.Contains(code); }
  std::optional<std::string> enclosingHeading(std::string_view cptCode) const override {
    std::string heading;
    // Only a CPT code gets a book sequence to guide the heading lookup; other codes pass 0.
    const uint32_t sequence = PackedCode::FromText(cptCode).CodeType() == CT_CPT ? sequences_.GetSequence(cptCode) : 0;
    if (!headings_.enclosingHeading(cptCode, &heading, sequence)) return std::nullopt;
    return heading;
  }
  uint32_t cptSequence(std::string_view codeText) const override { return sequences_.GetSequence(codeText); }

 private:
  TIndex index_;
  // Mutable because the const enclosingHeading still changes it when it loads its directories.
  mutable TabularFileSet headings_;  // reads its directories on first use
  CodeSeq sequences_;
};

}  // namespace

// The caller owns the catalog, which opens its index, heading and sequence files from `dataDir`
// when it is built.
std::unique_ptr<CodeCatalog> folderCatalog(const std::string& dataDir) {
  return std::make_unique<FolderCatalog>(dataDir);
}

CodeCatalog& storeCatalog() {
  // One shared catalog for the process, made on the first call.
  static StoreCatalog catalog;
  return catalog;
}

}  // namespace kes::search
