// Writes the master store: mdix_btree.idx, mdix.idx and mdix.dat.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codes/packed_code.h"
#include "store/writer/store_write_result.h"

namespace kes::store {

// CPT Assistant (CPT) or Coding Clinic (ICD-9-CM) reference.
struct Reference {
  int16_t year = 0;
  uint8_t issue[2] = {0, 0};
  std::string text;
};

// One record of a crosscode chain: six groups for CPT; HCPCS uses groups 0..2 only.
struct CrosscodeRecord {
  std::array<std::vector<PackedCode>, 6> groups;
};

// One DRG of an ICD-9-CM code: the 144-byte record and its optional text (at most 599 chars).
struct DrgNode {
  std::array<uint8_t, 144> record{};
  std::optional<std::string> text;
};

// Every record of one code. Which members are used depends on the code's type; members that
// do not apply to the type are ignored.
struct CodeRecords {
  PackedCode code;
  std::optional<std::string> description;  // "full\t35-char\t48-char"
  std::vector<std::string> guidelines, lay, parentheticals;  // CPT chains of compressed texts
  std::optional<std::string> medicare;      // stored short text (CPT, HCPCS)
  std::vector<CrosscodeRecord> crosscodes;  // CPT (six groups) or HCPCS (three groups)
  std::vector<PackedCode> extraCrosscodes;  // CPT extra crosscode group
  std::vector<Reference> references;        // CPT Assistant (CPT) or Coding Clinic (ICD-9-CM)
  std::optional<std::string> annotation;    // HCPCS (compressed) or ICD-9-CM (short text)
  std::vector<std::string> policies;        // HCPCS or CPT, compressed texts
  std::vector<std::string> sectionNotes;    // HCPCS, ICD-9-CM or ICD-10-CM short-text chain
  std::vector<std::vector<std::string>> modifiers;  // chain of string lists
  std::vector<DrgNode> drgs;                // ICD-9-CM
  std::vector<PackedCode> procCrosscodes;   // ICD-9-CM Vol 3
  // ICD-10-CM to ICD-9-CM mapping: the GEM codes, then the maker's own codes.
  std::optional<std::pair<std::vector<PackedCode>, std::vector<PackedCode>>> icd9Map;
  std::vector<std::string> chapterNotes, categoryNotes;  // ICD-10-CM short-text chains
  std::optional<std::string> date;          // ICD-10-CM date text
  std::optional<std::string> emExample;     // CPT E/M example
};

// Writes mdix_btree.idx, mdix.idx and mdix.dat into `dir` (which must exist), replacing any
// previous files. Codes are sorted by order value (bytes break ties); the presence flags of
// every code follow from the records it has. Duplicate or invalid codes make it fail.
StoreWriteResult writeMasterStore(const std::vector<CodeRecords>& codes,
                                  const std::filesystem::path& dir);

}  // namespace kes::store
