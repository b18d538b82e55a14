// The code catalog over the process-wide master store and CPT sequence list.
#include <cstring>
#include <vector>

#include "codes/code_seq.h"
#include "search/code_catalog.h"
#include "settings/process_state.h"
#include "store/record_types.h"
#include "store/t_index.h"

namespace kes::search {
namespace {

class StoreCatalog final : public CodeCatalog {
 public:
  std::optional<std::string> descriptionRecord(const PackedCode& code) const override {
    uint32_t type = descriptionRecordType(code.CodeType());
    if (!g_index || type == 0) return std::nullopt;
    // Descriptions are short: one fetch into a local buffer, the size asked only when larger.
    char local[4096];
    int got = g_index->GetRecord(code, type, local, sizeof local);
    if (got >= 0) return std::string(local, strnlen(local, static_cast<size_t>(got)));
    if (got != STORE_BUFFER_SMALL) return std::nullopt;
    int size = g_index->GetRecordSize(code, type);
    if (size < 0) return std::nullopt;
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    got = g_index->GetRecord(code, type, buffer.data(), size);
    if (got < 0) return std::nullopt;
    return std::string(buffer.data(), strnlen(buffer.data(), static_cast<size_t>(got)));
  }
  bool contains(const PackedCode& code) const override { return g_index && g_index->Contains(code); }
  std::optional<std::string> enclosingHeading(std::string_view cptCode) const override {
    std::string heading;
    if (!g_index || g_index->EnclosingHeading(cptCode, &heading) != 1) return std::nullopt;
    return heading;
  }
  uint32_t cptSequence(std::string_view codeText) const override {
    return g_codeSeq ? g_codeSeq->GetSequence(codeText) : 0;
  }
};

}  // namespace

CodeCatalog& storeCatalog() {
  static StoreCatalog catalog;
  return catalog;
}

}  // namespace kes::search
