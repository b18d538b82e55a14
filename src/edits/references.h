// Publication references of a code: CPT Assistant (record type 256) and Coding Clinic
// (record type 0x20000). Each record: int16 year, issue bytes I1 and I2, int16 length L, then
// L bytes of page text. I1 = 'Q' marks a quarter (or season) given by I2 '1'..'4'; otherwise
// I1 (and for Coding Clinic I2) is a month index, 0 for January.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::edits {

struct Reference {
  int year = 0;
  uint8_t issue1 = 0, issue2 = 0;
  std::string pages;
};

// The whole records of a fetched reference record, in order; a record whose text would reach
// past the end ends the list.
std::vector<Reference> decodeReferences(std::string_view bytes);

// "Winter".."Fall" or a month for CPT Assistant; "First Quarter".."Fourth Quarter" or two
// months joined by "-" for Coding Clinic.
std::string cptAssistantIssue(const Reference& r);
std::string codingClinicIssue(const Reference& r);

// "Jan".."Dec" for a month index 0..11; empty for any other value.
const char* monthName(int index);

struct ReferenceRow {
  std::string year, issue, pages;
};

struct ReferencesContent {
  std::string intro;
  bool showPages = true;  // Coding Clinic has no Pages column
  std::vector<ReferenceRow> rows;
};

// The references page of the notes sheet for record type 256 or 0x20000 of `code`.
ReferencesContent referencesPage(const PackedCode& code, uint32_t type);

}  // namespace kes::edits
