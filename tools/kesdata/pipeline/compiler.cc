/*
 * Builds a complete data folder beside the output and swaps it in. Leftovers of killed compiles
 * are handled first. The registered stages then write into "<out>.new-<pid>", a manifest of its
 * files follows, and renames put it in place. The process id in sibling names lets a later compile
 * tell which leftovers belong to a compile that is no longer running. A failure at any step
 * removes the staging folder and leaves the existing output as it was.
 */
#include "pipeline/compiler.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "store/data_manifest.h"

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
  // Sorts a copy, so the registry is not changed; stable_sort keeps push order among stages with
  // equal order.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Stage& a, const Stage& b) { return a.order < b.order; });
  for (const Stage& stage : ordered) {
    // The list is ascending, so the first stage at or past beforeOrder ends the run; e.g.
    // kWriteStore (800) runs the readers and kDeriveFlags only.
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
  // For example, out "/srv/data" with tag "new" in process 4242 gives "/srv/data.new-4242".
  return dir.parent_path() / (name.string() + "." + tag + "-" + std::to_string(getpid()));
}

// The process id of a compile's sibling folder "<out>.<tag>-<pid>" whose compile has ended
// (killed part-way), or 0.
pid_t endedCompileOf(const fs::path& sibling, const std::string& prefix) {
  std::string name = sibling.filename().string();
  // At most nine digits may follow the prefix, so pid cannot overflow.
  if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 9)
    return 0;
  pid_t pid = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  // Signal 0 only probes the process. The compile counts as ended only when kill fails with ESRCH,
  // so a process that exists but cannot be signalled counts as running.
  if (pid <= 0 || (kill(pid, 0) == 0 || errno != ESRCH)) return 0;
  return pid;
}

// A compile killed part-way leaves its new folder ("<out>.new-<pid>", up to the size of a whole
// data folder) and, when it died between its two renames, the previous folder under
// "<out>.old-<pid>" with no folder at `out`: that one is put back, the others removed.
void cleanUpEndedCompiles(const fs::path& out, Report& report) {
  const std::string name = out.filename().string();
  std::error_code ec;
  std::vector<fs::path> siblings;
  const fs::path parent = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    siblings.push_back(it->path());
  }
  for (const fs::path& sibling : siblings) {
    // Restoring runs before removing. An old sibling is renamed back only while out is missing, so
    // at most one returns and the next loop removes the rest. The restored one no longer exists
    // under its old name, so it is not removed.
    if (endedCompileOf(sibling, name + ".old-") && !fs::exists(out, ec)) {
      fs::rename(sibling, out, ec);
      if (!ec) report.note("put back the data folder of a compile that was stopped: " +
                           sibling.string());
    }
  }
  for (const fs::path& sibling : siblings) {
    if ((endedCompileOf(sibling, name + ".new-") || endedCompileOf(sibling, name + ".old-")) &&
        fs::exists(sibling, ec)) {
      fs::remove_all(sibling, ec);
      if (!ec) report.note("removed what a stopped compile left: " + sibling.string());
    }
  }
}

// Lists the finished folder's files with their sizes and CRCs.
bool writeManifest(const fs::path& dir, Report& report) {
  std::string error;
  std::optional<kes::store::DataManifest> manifest = kes::store::describeFolder(dir, error);
  if (manifest && kes::store::writeDataManifest(dir / kes::store::kDataManifestName, *manifest)) {
    report.wrote(std::string(kes::store::kDataManifestName) + " files", manifest->size());
    return true;
  }
  report.error(error.empty() ? "cannot write " + (dir / kes::store::kDataManifestName).string()
                             : error);
  return false;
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
    // If this rollback also fails, the old folder stays as "<out>.old-<pid>" with nothing at out.
    // A later compile's cleanUpEndedCompiles puts it back once this process has ended.
    if (hadOld) fs::rename(old, out, ec);
    return false;
  }
  // Removal errors are ignored: the swap has already succeeded, and any leftover is cleaned up by
  // a later compile.
  if (hadOld) fs::remove_all(old, ec);
  return true;
}

bool compileDataFolder(const CompileOptions& options, Report& report) {
  // A trailing separator leaves an empty filename; e.g. "out/data/" becomes "out/data".
  fs::path out = options.outDir.has_filename() ? options.outDir : options.outDir.parent_path();
  std::error_code ec;
  if (!out.parent_path().empty()) fs::create_directories(out.parent_path(), ec);
  cleanUpEndedCompiles(out, report);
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
  // && short-circuits, so the manifest is written only after every stage succeeds, and the swap
  // happens only after the manifest is written.
  bool ok = runStages(ctx, model) && writeManifest(staging, report) &&
            replaceFolder(staging, out, report);
  if (!ok) fs::remove_all(staging, ec);
  return ok;
}

}  // namespace kesdata
