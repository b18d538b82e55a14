/*
 * Selects the NCCI rows in force at an edition date and packs them for the edit tables.
 * cciEditsInForce keeps one row per column-1/column-2 pair, the one with the latest effective
 * date, with ties going to the later row. It returns them in text order of the pair.
 * primaryProcedureLists gathers each add-on's distinct CPT or HCPCS primary codes in force, sorts
 * them as text, and merges runs of consecutive five-digit numbers into first..last entries.
 */
#include "editdata/ncci_files.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kesdata {
namespace {

// Deletion date 0 means never deleted. A deletion date on or after the edition counts as in force:
// 20191231 is still in force for edition 20190101.
bool inForce(int deleted, int editionDate) { return deleted == 0 || deleted >= editionDate; }

bool fiveDigits(const std::string& text) {
  return text.size() == 5 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<kes::edits::CciEdit> cciEditsInForce(const std::vector<PtpRow>& rows, int editionDate) {
  std::map<std::pair<std::string, std::string>, const PtpRow*> latest;
  for (const PtpRow& row : rows) {
    if (!inForce(row.deleted, editionDate)) continue;
    // Pointers into rows are kept until the edits are built, so rows must not change during this
    // call.
    const PtpRow*& kept = latest[{row.column1, row.column2}];
    if (!kept || row.effective >= kept->effective) kept = &row;
  }
  std::vector<kes::edits::CciEdit> edits;
  edits.reserve(latest.size());
  for (const auto& [pair, row] : latest)
    edits.push_back({PackedCode::FromText(pair.first), PackedCode::FromText(pair.second), row->reason, row->modifier});
  return edits;
}

std::map<PackedCode, std::vector<kes::edits::PrimaryPxEntry>> primaryProcedureLists(
    const std::vector<AddOnRow>& rows, int editionDate) {
  std::map<PackedCode, std::set<std::string>> primaries;
  for (const AddOnRow& row : rows) {
    const PackedCode primary = PackedCode::FromText(row.primary);
    const uint32_t type = primary.CodeType();
    if (!inForce(row.deleted, editionDate) || !primary.IsValid() || (type != CT_CPT && type != CT_HCPCS)) continue;
    primaries[PackedCode::FromText(row.addOn)].insert(primary.ToText());
  }
  std::map<PackedCode, std::vector<kes::edits::PrimaryPxEntry>> lists;
  for (const auto& [addOn, texts] : primaries) {
    auto& list = lists[addOn];
    std::vector<std::string> sorted(texts.begin(), texts.end());
    for (size_t i = 0; i < sorted.size();) {
      size_t end = i + 1;
      // Only five-digit codes join runs, and five-digit strings sort like their numbers. For
      // example, 10060, 10061 and 11000 give 10060..10061 and 11000..11000, while a code like
      // G0008 is always its own entry.
      if (fiveDigits(sorted[i]))
        while (end < sorted.size() && fiveDigits(sorted[end]) && std::stoi(sorted[end]) == std::stoi(sorted[end - 1]) + 1)
          ++end;
      list.push_back({PackedCode::FromText(sorted[i]), PackedCode::FromText(sorted[end - 1])});
      i = end;
    }
  }
  return lists;
}

}  // namespace kesdata
