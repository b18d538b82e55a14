// Runs the registered stages over one code model and puts the result in place.
#pragma once

#include <climits>
#include <filesystem>

#include "model/code_model.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"

namespace kesdata {

struct CompileOptions {
  std::filesystem::path sources;
  std::filesystem::path outDir;          // the data folder to build or replace
  std::filesystem::path cptFile;         // empty: the invented sample
  std::filesystem::path supplementFile;  // empty: the invented sample
  std::filesystem::path ncciFile;        // empty: the invented sample
};

// Runs every stage whose order is below `beforeOrder`, in order (ties keep registration
// order), into ctx.outDir, which must exist. Stops at the first stage that fails; returns
// whether all succeeded.
bool runStages(CompileContext& ctx, CodeModel& model, int beforeOrder = INT_MAX);

// Puts the folder `staging` in place of `out`: the old folder is moved aside, the new one
// renamed in, then the old one removed. On failure the old folder is put back.
bool replaceFolder(const std::filesystem::path& staging, const std::filesystem::path& out,
                   Report& report);

// Builds a complete data folder in a fresh sibling of options.outDir, lists its files in its
// manifest (datafiles.manifest), then swaps it in with renames; the previous folder is removed
// only after the swap. On failure the previous folder is left untouched and the sibling
// removed. What an earlier compile that was stopped left beside options.outDir is cleaned up
// first.
bool compileDataFolder(const CompileOptions& options, Report& report);

// The invented samples shipped with the compiler.
std::filesystem::path sampleCptFile();
std::filesystem::path sampleSupplementFile();
std::filesystem::path sampleNcciManifest();

}  // namespace kesdata
