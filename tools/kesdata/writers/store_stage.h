// The store stage's work, callable on any model and folder (tests, tools).
#pragma once

#include <filesystem>

#include "model/code_model.h"
#include "pipeline/report.h"

namespace kesdata {

// Writes the master store, the i10, i9 and ch tabular sets, the three V-code lists and the
// two code sequence files into `dir`. False (reported) on the first failure.
bool writeStoreFiles(CodeModel& model, const std::filesystem::path& dir, Report& report);

}  // namespace kesdata
