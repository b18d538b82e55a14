// The steps of the ICD-10-CM stage, apart so that tests can run them on small inputs.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "model/code_model.h"
#include "pipeline/report.h"
#include "sources/icd10cm/gem_file.h"
#include "sources/icd10cm/order_file.h"

namespace kesdata {

// Adds the order file's codes to model.icd10cm; false (reported) on any malformed line.
bool readIcd10Codes(std::string_view orderText, const std::filesystem::path& name,
                    CodeModel& model, Report& report);
// Characters still required by header codes (from the next code in book order), and the
// unspecified / other specified marks (from the long description).
void setIcd10DerivedFlags(CodeBook& book);
// New and revised flags and the date text of added and revised codes; returns codes changed.
size_t applyIcd10Addenda(const std::vector<Addendum>& addenda, CodeBook& book);
// The GEM codes of each ICD-10-CM code (the own-mapping group stays empty); returns pairs used.
size_t applyIcd10Gem(const std::vector<GemEntry>& gem, CodeBook& book);

}  // namespace kesdata
