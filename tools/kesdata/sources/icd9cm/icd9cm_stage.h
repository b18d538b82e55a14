// The ICD-9-CM reader stage: codes and descriptions of the last CMS release, new and
// revised flags from the releases before it, header codes and the i9 tabular set from the
// 2012 tabular list. Age, sex and other edit flags are set later by the edit-list stage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/code_model.h"
#include "pipeline/stage.h"
#include "sources/icd9cm/cms_descriptions.h"
#include "sources/icd9cm/icd9_tabular.h"

namespace kesdata {

// Line flag word 1 of an ICD-9-CM code, the bits this reader owns.
namespace icd9flags {
constexpr uint32_t kFourthDigitRequired = 1;  // bits 0-2
constexpr uint32_t kFifthDigitRequired = 2;
constexpr uint32_t kThirdDigitRequired = 3;   // a two-digit procedure category
constexpr uint32_t kProcFourthDigitRequired = 4;
constexpr uint32_t kDigitsMask = 0x7;
constexpr uint32_t kNew = 1u << 3;            // bits 3-6
constexpr uint32_t kRevised = 2u << 3;
constexpr uint32_t kUnspecified = 1u << 13;   // bits 13-14
constexpr uint32_t kOtherSpecified = 2u << 13;
}  // namespace icd9flags

// The descriptions of one volume in one release (several releases for the change flags).
struct Icd9VolumeSources {
  std::vector<Icd9Descriptions> longReleases;  // oldest first; the last is the current one
  Icd9Descriptions shortTexts;                 // of the current release
  Icd9Tabular tabular;
};

// Fills the volume's code book and appends its sections and headings to `set`.
// Returns the number of codes added.
size_t buildIcd9Volume(Icd9Volume volume, const Icd9VolumeSources& sources, CodeBook& book,
                       kes::store::TabularSet& set, Report* report);

// Flag word bits derived from a code's own text: further digits required for a header
// code, unspecified or other specified for a billable one.
uint32_t icd9TextFlags(Icd9Volume volume, int depth, bool billable, std::string_view description);

// Section, then heading order of the i9 set: diagnoses, E codes, V codes, procedures; the
// set's reader scans the records in this byte order.
void sortIcd9Set(kes::store::TabularSet& set);

bool runIcd9Stage(CompileContext& ctx, CodeModel& model);

}  // namespace kesdata
