// The ICD-10-CM to ICD-9-CM mapping of a code (record type 0x400000): int16 a, int16 b, then
// a packed ICD-9-CM codes of the General Equivalence Mapping and b codes of our own mapping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::edits {

struct MappingBlock {
  std::vector<PackedCode> gem, own;
};

// The codes the block really holds: negative counts read as none, and counts that reach past
// the end keep the codes that are there.
MappingBlock decodeMapping(std::string_view bytes);

struct MappingRow {
  std::string code;  // empty on the row of an empty list
  std::string description;
};

struct MappingPage {
  std::string caption;
  std::vector<MappingRow> rows;  // sorted by code (case-sensitive)
};

inline constexpr const char* kNoGemMapping = "No GEM Mapping Available";
inline constexpr const char* kNoOwnMapping = "No Velmo Mapping Available";

// A page of the mapping sheet: one row per code with its description, or the single row of
// `emptyText` when there are none.
MappingPage mappingPage(const std::string& caption, const std::vector<PackedCode>& codes,
                        const char* emptyText);

struct MappingContent {
  std::string title;
  std::vector<MappingPage> pages;  // "GEM" then "VELMO"; none without the record
};

MappingContent mappingOf(const PackedCode& icd10Code);

// Whether a row's description text allows MAP (not one of the two empty-list texts).
bool mappable(std::string_view description);

}  // namespace kes::edits
