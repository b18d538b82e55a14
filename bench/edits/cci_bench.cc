// Loading a CCI data set and reading the pairs of a code, on a data set the size of a
// quarterly practitioner table (about a million pairs over 12000 codes).
#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "edits/cci.h"

namespace {

kes::bench::BenchWorld& world() {
  static kes::bench::BenchWorld w(12000, 85);
  return w;
}

void BM_CciDataSetLoad(benchmark::State& state) {
  world();
  for (auto _ : state) {
    CCI cci;
    cci.loadData(0);
    benchmark::DoNotOptimize(cci.codeCount());
  }
}
BENCHMARK(BM_CciDataSetLoad)->Unit(benchmark::kMillisecond);

void BM_CciPairsOfACodeWith500(benchmark::State& state) {
  world();
  CCI cci;
  cci.loadData(0);
  for (auto _ : state) benchmark::DoNotOptimize(cci.getComponentData(kes::bench::kBusyCode));
}
BENCHMARK(BM_CciPairsOfACodeWith500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
