#include "pipeline/compiler.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace kesdata {
namespace fs = std::filesystem;

std::filesystem::path sampleCptFile() { return fs::path(KESDATA_SAMPLES_DIR) / "cpt_sample.txt"; }

std::filesystem::path sampleSupplementFile() {
  return fs::path(KESDATA_SAMPLES_DIR) / "supplement_sample.txt";
}

std::filesystem::path sampleNcciManifest() {
  return fs::path(KESDATA_SAMPLES_DIR) / "ncci" / "ncci_sample.txt";
}

bool runStages(CompileContext& ctx, CodeModel& model, int beforeOrder) {
  std::vector<Stage> ordered = stages();
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Stage& a, const Stage& b) { return a.order < b.order; });
  for (const Stage& stage : ordered) {
    if (stage.order >= beforeOrder) break;
    if (!stage.run(ctx, model)) {
      ctx.report->error("stage \"" + stage.name + "\" failed");
      return false;
    }
  }
  return true;
}

namespace {

fs::path siblingOf(const fs::path& dir, const char* tag) {
  fs::path name = dir.filename();
  if (name.empty()) name = dir.parent_path().filename();
  return dir.parent_path() / (name.string() + "." + tag + "-" + std::to_string(getpid()));
}

}  // namespace

bool replaceFolder(const fs::path& staging, const fs::path& out, Report& report) {
  std::error_code ec;
  fs::path old = siblingOf(out, "old");
  bool hadOld = fs::exists(out, ec);
  if (hadOld) {
    fs::rename(out, old, ec);
    if (ec) {
      report.error("cannot move the old data folder aside: " + ec.message());
      return false;
    }
  }
  fs::rename(staging, out, ec);
  if (ec) {
    report.error("cannot move the new data folder in place: " + ec.message());
    if (hadOld) fs::rename(old, out, ec);
    return false;
  }
  if (hadOld) fs::remove_all(old, ec);
  return true;
}

bool compileDataFolder(const CompileOptions& options, Report& report) {
  fs::path out = options.outDir.has_filename() ? options.outDir : options.outDir.parent_path();
  std::error_code ec;
  if (!out.parent_path().empty()) fs::create_directories(out.parent_path(), ec);
  fs::path staging = siblingOf(out, "new");
  fs::remove_all(staging, ec);
  if (!fs::create_directories(staging, ec)) {
    report.error("cannot create " + staging.string() + ": " + ec.message());
    return false;
  }
  CompileContext ctx;
  ctx.sources = options.sources;
  ctx.cptFile = options.cptFile.empty() ? sampleCptFile() : options.cptFile;
  ctx.supplementFile =
      options.supplementFile.empty() ? sampleSupplementFile() : options.supplementFile;
  ctx.ncciFile = options.ncciFile.empty() ? sampleNcciManifest() : options.ncciFile;
  ctx.outDir = staging;
  ctx.report = &report;
  CodeModel model;
  bool ok = runStages(ctx, model) && replaceFolder(staging, out, report);
  if (!ok) fs::remove_all(staging, ec);
  return ok;
}

}  // namespace kesdata
