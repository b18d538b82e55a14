// The CCI sheet opened and filled for a code with 500 pairs (target: at most 50 ms).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_world.h"
#include "edits/cci.h"
#include "edits/windows/cci_sheet.h"
#include "qt_app_env.h"

namespace {

void BM_CciSheetWith500Pairs(benchmark::State& state) {
  // Static, so the 2,000-code data set with its 500-pair code is written once, not again for each
  // repetition of the benchmark.
  static kes::bench::BenchWorld world(2000, 10);
  CCI cci;
  // Loaded once; each iteration times only building the sheet, showing it and running its queued
  // events.
  cci.loadData(0);
  const PackedCode code = PackedCode::FromText(kes::bench::kBusyCode);
  for (auto _ : state) {
    kes::edits::ui::CciSheet sheet(cci, code);
    sheet.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(sheet.page(0));
  }
}
BENCHMARK(BM_CciSheetWith500Pairs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
