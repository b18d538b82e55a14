// Crosscode records and the pages the crosscode sheets make of them.
//
// CPT block (record type 136): six int16 group counts, int16 count of the extra (anesthesia)
// group, then the packed codes group after group. HCPCS block (0x800000): three int16 counts,
// then the codes. ICD-9-CM Vol 3 list (0x10000): packed codes only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::edits {

inline constexpr int kCptGroups = 7;  // six groups and the anesthesia group
inline constexpr int kHcpcsGroups = 3;

// The groups' captions: the pages of the sheets, the headings of the crosscode report.
inline constexpr const char* kCptGroupCaptions[kCptGroups] = {
    "ICD-9 Vol. 1", "ICD-9 Vol. 3", "HCPCS Codes", "Radiology Codes", "Lab Codes", "Medicine Codes",
    "Anesthesia Codes"};
inline constexpr const char* kHcpcsGroupCaptions[kHcpcsGroups] = {"ICD-9 Vol. 1", "ICD-9 Vol. 3", "CPT"};

template <size_t N>
using CodeGroups = std::array<std::vector<PackedCode>, N>;

// The groups as stored (each group's slice of the code area). A block whose counts are
// negative or need more codes than it holds gives empty groups.
CodeGroups<kCptGroups> decodeCptCrosscodes(std::string_view bytes);
CodeGroups<kHcpcsGroups> decodeHcpcsCrosscodes(std::string_view bytes);
// The packed codes one after the other (size / 6 of them).
std::vector<PackedCode> decodeCodeList(std::string_view bytes);

// The groups sorted the way the sheets and reports show them: every code goes to the group of
// its own book (CPT codes by first digit: 7 radiology, 8 lab, 9 medicine, 0 anesthesia; other
// CPT codes are dropped), and each group is in text order ignoring case. A code of a type no
// group takes is dropped: the CPT sort logs it, the HCPCS sort shows a message.
CodeGroups<kCptGroups> sortCptCrosscodes(const CodeGroups<kCptGroups>& stored);
CodeGroups<kHcpcsGroups> sortHcpcsCrosscodes(const CodeGroups<kHcpcsGroups>& stored);

// One page of a crosscode sheet: its caption and the code lines "code description".
struct CrosscodeLine {
  PackedCode code;
  std::string text;
};
struct CrosscodePage {
  std::string caption;
  std::vector<CrosscodeLine> lines;
};

// The lines of a list of codes, in the given order.
std::vector<CrosscodeLine> crosscodeLines(const std::vector<PackedCode>& codes);

// The pages of the CPT (record 136) and HCPCS (record 0x800000) crosscode sheets of `code`,
// one per non-empty group in group order. No pages when the store has no record; a failed
// fetch shows its message.
std::vector<CrosscodePage> cptCrosscodePages(const PackedCode& code);
std::vector<CrosscodePage> hcpcsCrosscodePages(const PackedCode& code);
// The one page of the ICD-9-CM Vol 3 sheet (its CPT codes in stored order).
CrosscodePage icd9ProcCrosscodePage(const PackedCode& code);

}  // namespace kes::edits
