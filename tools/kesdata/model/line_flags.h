// Fields of the two line-header flag words (colour codes) per code type, as the lookup
// window decodes them. W1 is Code::flags1, W2 is Code::flags2. A field of bits a-b holds an
// unsigned value: set it with setField(word, a, b, value).
#pragma once

#include <cstdint>

namespace kesdata {

constexpr uint32_t fieldMask(int lowBit, int highBit) {
  return ((highBit - lowBit == 31) ? 0xFFFFFFFFu : ((1u << (highBit - lowBit + 1)) - 1)) << lowBit;
}
inline void setField(uint32_t& word, int lowBit, int highBit, uint32_t value) {
  word = (word & ~fieldMask(lowBit, highBit)) | ((value << lowBit) & fieldMask(lowBit, highBit));
}
constexpr uint32_t getField(uint32_t word, int lowBit, int highBit) {
  return (word & fieldMask(lowBit, highBit)) >> lowBit;
}

// Values of the change field (bits 0-6 of W1 in CPT, HCPCS and ICD-10-CM).
enum ChangeValue : uint32_t {
  kChangeNew = 1,
  kChangeRevised = 2,
  kChangeNewMidYear = 3,
  kChangeRevisedMidYear = 4,
  kChangeReinstated = 5,
};
// Age field values (ICD-9-CM bits 7-9, ICD-10-CM bits 15-18).
enum AgeValue : uint32_t { kAgeAdult = 1, kAgeNewborn = 2, kAgePediatric = 3, kAgeMaternity = 4 };
// Sex field values (ICD-9-CM bits 10-11, ICD-10-CM bits 19-20).
enum SexValue : uint32_t { kSexMale = 1, kSexFemale = 2 };

namespace icd10 {
// W1
constexpr int kChangeLow = 0, kChangeHigh = 6;
constexpr int kRequiredLow = 7, kRequiredHigh = 14;  // 4..7: that character required; 8: 7th with placeholder X
constexpr int kAgeLow = 15, kAgeHigh = 18;
constexpr int kSexLow = 19, kSexHigh = 20;
constexpr uint32_t kCc = 1u << 21;
constexpr uint32_t kUnacceptablePrincipal = 1u << 22;
constexpr int kManifestLow = 23, kManifestHigh = 24;  // 1 manifestation, 2 MSP primary
constexpr int kVPrimaryLow = 25, kVPrimaryHigh = 26;
constexpr uint32_t kHiv = 1u << 27;
constexpr int kNoncoveredLow = 28, kNoncoveredHigh = 29;
constexpr uint32_t kMcc = 1u << 30;
constexpr uint32_t kQuestionablePrincipal = 1u << 31;
// W2
constexpr uint32_t kConditionalHac = 1u << 0;
constexpr uint32_t kHac = 1u << 1;
constexpr uint32_t kOtherSpecified = 1u << 2;
constexpr uint32_t kUnspecified = 1u << 3;
constexpr uint32_t kMapsToIcd9 = 1u << 4;
constexpr uint32_t kBlueLine = 1u << 5;
}  // namespace icd10

namespace icd9 {
// W1
constexpr int kRequiredLow = 0, kRequiredHigh = 2;  // 1 4th digit, 2 5th digit, 3 3rd digit
constexpr int kChangeLow = 3, kChangeHigh = 6;
constexpr int kAgeLow = 7, kAgeHigh = 9;
constexpr int kSexLow = 10, kSexHigh = 11;
constexpr uint32_t kCc = 1u << 12;
constexpr int kSpecificityLow = 13, kSpecificityHigh = 14;  // 1 unspecified, 2 other specified
constexpr int kManifestLow = 15, kManifestHigh = 16;        // 1 manifestation, 2 MSP primary
constexpr int kVCodeLow = 17, kVCodeHigh = 18;              // 1 primary only, 2 secondary only
constexpr int kOrLow = 19, kOrHigh = 20;  // 1 non-OR affecting DRGs, 2 valid OR, 3 noncovered
constexpr int kCoverageLow = 21, kCoverageHigh = 22;  // 1 noncovered, 2 limited coverage
constexpr uint32_t kBilateral = 1u << 23;
constexpr uint32_t kBlueLine = 1u << 25;
}  // namespace icd9

namespace cpt {
constexpr int kChangeLow = 0, kChangeHigh = 6;
constexpr int kMaternityAgeLow = 7, kMaternityAgeHigh = 8;  // 1 maternity, 2 age restrictions
constexpr uint32_t kMod51Exempt = 1u << 9;
constexpr int kAddOnLow = 10, kAddOnHigh = 11;  // 1 AMA, 2 the maker's own
constexpr uint32_t kNonspecific = 1u << 12;
constexpr int kSexLow = 13, kSexHigh = 14;  // 2 female, 1 or 3 male
constexpr uint32_t kMultipleSurgery = 1u << 15;
constexpr uint32_t kMultipleProcedure = 1u << 16;
constexpr uint32_t kBilateral = 1u << 17;
constexpr uint32_t kAssistant = 1u << 18;
constexpr uint32_t kCoSurgery = 1u << 19;
constexpr uint32_t kTeamSurgery = 1u << 20;
constexpr uint32_t kCarrierPriced = 1u << 21;
constexpr uint32_t kNotCovered = 1u << 22;
constexpr uint32_t kMod63Exempt = 1u << 23;
constexpr uint32_t kConsciousSedation = 1u << 24;
constexpr uint32_t kResequenced = 1u << 25;
}  // namespace cpt

namespace hcpcs {
constexpr int kChangeLow = 0, kChangeHigh = 6;
constexpr uint32_t kMedicarePolicy = 1u << 26;
constexpr int kCoverageLow = 27, kCoverageHigh = 30;  // 1 carrier discretion, 2 not covered, 4 special
constexpr uint32_t kQuantityAlert = 1u << 31;
}  // namespace hcpcs

}  // namespace kesdata
