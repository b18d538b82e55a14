// Colour-code flags from the edit lists.
#pragma once

#include <cstddef>
#include <vector>

#include "derive/drg_appendix.h"
#include "derive/mce_file.h"
#include "model/code_model.h"

namespace kesdata {

struct MceApplyCounts {
  size_t applied = 0, unknownCode = 0, unusedType = 0;
};

// ICD version 10 edits go to model.icd10cm; version 9 diagnosis edits to model.icd9Dx and
// procedure edits to model.icd9Proc. ICD-10-PCS procedure edits have no book here.
MceApplyCounts applyMceEdits(const std::vector<MceEdit>& edits, CodeModel& model);
MceApplyCounts applyDrgMarks(const std::vector<DrgMarkedCode>& marks, CodeBook& icd10);

}  // namespace kesdata
