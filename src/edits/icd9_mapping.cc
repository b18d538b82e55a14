/*
 * Decodes the ICD-10-CM to ICD-9-CM mapping record into two code lists and turns each list into a
 * sorted page of code and description rows. mappingOf fetches the record, decodeMapping splits it
 * into the GEM list and the own list, and mappingPage builds one page per list. The two empty-list
 * texts also serve as markers that mappable recognises.
 */
#include "edits/icd9_mapping.h"

#include <algorithm>

#include "edits/record_fetch.h"
#include "store/byte_view.h"
#include "store/record_types.h"

namespace kes::edits {

MappingBlock decodeMapping(std::string_view bytes) {
  store::ByteView view{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  int16_t a = 0, b = 0;
  MappingBlock block;
  // A record shorter than the two four-byte counts gives an empty block.
  if (!view.readI16(0, &a) || !view.readI16(2, &b)) return block;
  int64_t at = 4;
  // The own codes start right after the GEM codes, so `at` carries over between the loops; with
  // a=2 and b=1 the GEM codes are at 4 and 10 and the own code at 16.
  for (int i = 0; i < std::max<int>(a, 0) && view.has(at, 6); ++i, at += 6)
    block.gem.push_back(PackedCode::FromBytes(view.at(at)));
  for (int i = 0; i < std::max<int>(b, 0) && view.has(at, 6); ++i, at += 6)
    block.own.push_back(PackedCode::FromBytes(view.at(at)));
  return block;
}

MappingPage mappingPage(const std::string& caption, const std::vector<PackedCode>& codes,
                        const char* emptyText) {
  MappingPage page{caption, {}};
  if (codes.empty()) {
    // The empty code column marks the placeholder row.
    page.rows.push_back({"", emptyText});
    return page;
  }
  for (const PackedCode& code : codes) page.rows.push_back({code.ToText(), shownDescription(code)});
  // stable_sort keeps stored order among equal code texts; std::string comparison orders bytes, so
  // the sort is case-sensitive.
  std::stable_sort(page.rows.begin(), page.rows.end(),
                   [](const MappingRow& x, const MappingRow& y) { return x.code < y.code; });
  return page;
}

MappingContent mappingOf(const PackedCode& icd10Code) {
  MappingContent content{"ICD-10-CM to ICD-9-CM - " + icd10Code.ToText(), {}};
  auto bytes = fetchRecord(icd10Code, BT_ICD10_I9_MAP, "Unable to load data in I9MappingSheet::ShowCode()");
  // Without the record there are no pages, and the content keeps only its title.
  if (!bytes) return content;
  MappingBlock block = decodeMapping(*bytes);
  content.pages.push_back(mappingPage("GEM", block.gem, kNoGemMapping));
  content.pages.push_back(mappingPage("VELMO", block.own, kNoOwnMapping));
  return content;
}

bool mappable(std::string_view description) {
  return description != kNoGemMapping && description != kNoOwnMapping;
}

}  // namespace kes::edits
