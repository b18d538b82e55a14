// Full data compile from the public sources (target: at most 60 s) and the size of the data
// folder it writes; the ICD-10-CM reader stage alone for comparison.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "pipeline/compiler.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sums the sizes of regular files at any depth below dir; directories themselves add nothing.
uint64_t folderBytes(const fs::path& dir) {
  uint64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) total += entry.file_size();
  return total;
}

void BM_FullCompile(benchmark::State& state) {
  // Without the public sources nothing can be compiled, so the benchmark is skipped instead of
  // failing.
  if (!fs::exists(fs::path(KES_TEST_SOURCES_DIR) / "icd10cm")) {
    state.SkipWithError("no public sources");
    return;
  }
  kes::test::TempDir dir;
  kesdata::CompileOptions options;
  options.sources = KES_TEST_SOURCES_DIR;
  options.outDir = dir / "data";
  for (auto _ : state) {
    kesdata::Report report;
    if (!kesdata::compileDataFolder(options, report)) {
      state.SkipWithError("compile failed");
      return;
    }
  }
  // Measured after the loop, on the folder the last compile wrote, in decimal megabytes (bytes /
  // 1,000,000).
  state.counters["data_MB"] = static_cast<double>(folderBytes(options.outDir)) / 1e6;
}
// A single iteration timed by wall clock, so the figure is the whole elapsed compile.
BENCHMARK(BM_FullCompile)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Icd10ReaderStage(benchmark::State& state) {
  if (!fs::exists(fs::path(KES_TEST_SOURCES_DIR) / "icd10cm")) {
    state.SkipWithError("no public sources");
    return;
  }
  for (auto _ : state) {
    kesdata::Report report;
    // A fresh context, report and model for each run, so no iteration reuses another's parsed
    // data.
    kesdata::CompileContext ctx;
    ctx.sources = KES_TEST_SOURCES_DIR;
    ctx.report = &report;
    kesdata::CodeModel model;
    if (!kesdata::runStages(ctx, model, kesdata::kReadIcd9cm)) state.SkipWithError("stage failed");
    benchmark::DoNotOptimize(model.icd10cm.size());
  }
}
BENCHMARK(BM_Icd10ReaderStage)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
