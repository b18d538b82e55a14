// What the data folder's manifest costs on the full compiled data: the size comparison every
// start makes, and the byte-for-byte comparison of `kes check`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/data_manifest.h"

namespace {

// KES_PROG_DIR, when set, overrides the build-time KES_TEST_PROG_DIR, and the manifest and the
// files it lists are looked up in its "data" subfolder.
std::filesystem::path dataDir() {
  const char* dir = std::getenv("KES_PROG_DIR");
  return std::filesystem::path(dir ? dir : KES_TEST_PROG_DIR) / "data";
}

// Returns true only when readDataManifest reports Read. Any other outcome marks the benchmark as
// skipped, so callers must return at once.
bool readManifest(benchmark::State& state, kes::store::DataManifest& manifest) {
  if (kes::store::readDataManifest(dataDir() / kes::store::kDataManifestName, manifest) ==
      kes::store::ManifestRead::Read) {
    return true;
  }
  state.SkipWithError("no compiled data folder with a manifest");
  return false;
}

void BM_StartUpSizeCheck(benchmark::State& state) {
  for (auto _ : state) {
    kes::store::DataManifest manifest;
    // The manifest is read inside the timed loop, so each measured start includes parsing it as
    // well as the size comparison.
    if (!readManifest(state, manifest)) return;
    benchmark::DoNotOptimize(kes::store::checkSizes(dataDir(), manifest));
  }
}
BENCHMARK(BM_StartUpSizeCheck)->Unit(benchmark::kMillisecond);

void BM_FullContentCheck(benchmark::State& state) {
  kes::store::DataManifest manifest;
  if (!readManifest(state, manifest)) return;
  uint64_t bytes = 0;
  // The manifest's total size lets the report give throughput. For example, entries of 100 MB and
  // 200 MB over 5 iterations report 1.5 GB processed.
  for (const auto& e : manifest) bytes += e.size;
  for (auto _ : state) benchmark::DoNotOptimize(kes::store::checkContents(dataDir(), manifest));
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}
BENCHMARK(BM_FullContentCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
