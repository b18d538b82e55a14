// Reading and writing code texts: done for every result line, list entry and typed search.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "codes/keslib.h"
#include "codes/packed_code.h"

namespace {

// Built once on first call and returned by reference, so the loops below index the same strings
// without copying them; the list mixes code texts of several shapes with two that are not codes
// ("V10#", "not a code").
const std::vector<std::string>& sampleTexts() {
  static const std::vector<std::string> texts = {
      "99213", "0001F", "J1234", "250.01", "V10.11", "E800.0", "45.13", "E11.9",
      "S72.001A", "V00.01XA", "A01", "250", "V10#", "not a code"};
  return texts;
}

void BM_FromText(benchmark::State& state) {
  const auto& texts = sampleTexts();
  size_t i = 0;
  // i cycles 0..13 and back to 0, so every sample is parsed in turn, the malformed ones included,
  // rather than one text over and over.
  for (auto _ : state) {
    benchmark::DoNotOptimize(PackedCode::FromText(texts[i]));
    i = (i + 1) % texts.size();
  }
}
BENCHMARK(BM_FromText);

void BM_ToText(benchmark::State& state) {
  // Parsing happens before the timed loop, so only ToText is measured.
  std::vector<PackedCode> codes;
  for (const auto& t : sampleTexts()) codes.push_back(PackedCode::FromText(t));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(codes[i].ToText());
    i = (i + 1) % codes.size();
  }
}
BENCHMARK(BM_ToText);

void BM_GetCodeFormat(benchmark::State& state) {
  const auto& texts = sampleTexts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Keslib::getCodeFormat(texts[i]));
    i = (i + 1) % texts.size();
  }
}
BENCHMARK(BM_GetCodeFormat);

void BM_FindFirstCode(benchmark::State& state) {
  const std::string line =
      "Type 2 diabetes mellitus with hyperglycemia, see also [E11.65] and 250.02";
  for (auto _ : state) benchmark::DoNotOptimize(Keslib::findFirstCode(line, false));
}
BENCHMARK(BM_FindFirstCode);

}  // namespace

BENCHMARK_MAIN();
