// Speed of the master store and the tabular sets on the full compiled data.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "codes/code_seq.h"
#include "settings/process_state.h"
#include "store/record_types.h"
#include "store/t_index.h"

namespace {

// The trailing "/" lets file names be joined by plain concatenation, as in dir +
// "data/mdix_btree.idx".
std::string programDir() {
  const char* dir = std::getenv("KES_PROG_DIR");
  return std::string(dir ? dir : KES_TEST_PROG_DIR) + "/";
}

// The store of the full data, opened once; null when the data is not there.
TIndex* store() {
  // The static initializer runs once, on the first call. If the btree index file is absent, it
  // returns null without touching process state. Otherwise it initialises process state for the
  // directory and sets g_codeSeq before constructing the TIndex.
  static std::unique_ptr<TIndex> index = [] {
    std::string dir = programDir();
    if (!std::filesystem::exists(dir + "data/mdix_btree.idx")) return std::unique_ptr<TIndex>();
    kes::initProcessState(dir);
    g_codeSeq = new CodeSeq();
    return std::make_unique<TIndex>();
  }();
  return index.get();
}

const std::vector<PackedCode>& allCodes() {
  // The keys are copied once. The list is empty when there is no store, which the benchmarks test
  // before indexing into it.
  static const std::vector<PackedCode> codes = store() ? store()->GetBTree().Keys() : std::vector<PackedCode>();
  return codes;
}

// Picks the description record type for a code. Both ICD-9 volumes share BT_ICD9_DESC. Every type
// not listed, ICD-10 ones included, falls to BT_ICD10_DESC.
uint32_t descriptionType(const PackedCode& code) {
  switch (code.CodeType()) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: return BT_ICD9_DESC;
    case CT_CPT: return BT_CPT_DESC;
    case CT_HCPCS: return BT_HCPCS_DESC;
    default: return BT_ICD10_DESC;
  }
}

void BM_BTreeFind(benchmark::State& state) {
  if (!store() || allCodes().empty()) return state.SkipWithError("no compiled data in the program directory");
  const MasterBTree& tree = store()->GetBTree();
  const auto& codes = allCodes();
  // i walks through all keys in tree order and wraps to 0 at the end, so long runs look up every
  // stored code repeatedly.
  size_t i = 0, found = 0;
  for (auto _ : state) {
    uint32_t flags;
    int32_t entry;
    found += tree.Find(codes[i], &flags, &entry) == MasterBTree::kFound;
    benchmark::DoNotOptimize(entry);
    if (++i == codes.size()) i = 0;
  }
  // Every looked-up code came from the tree's own Keys, so found equals the iteration count unless
  // some lookup misses.
  if (found != static_cast<size_t>(state.iterations())) state.SkipWithError("a stored code was not found");
  state.counters["codes"] = static_cast<double>(codes.size());
}
BENCHMARK(BM_BTreeFind);

void BM_DescriptionFetch(benchmark::State& state) {
  if (!store() || allCodes().empty()) return state.SkipWithError("no compiled data in the program directory");
  const auto& codes = allCodes();
  std::vector<char> buffer;
  size_t i = 0;
  for (auto _ : state) {
    const PackedCode& code = codes[i];
    uint32_t type = descriptionType(code);
    // The size is asked first, and only positive sizes lead to a fetch. The buffer is reused
    // across iterations and only resized to fit.
    int size = store()->GetRecordSize(code, type);
    if (size > 0) {
      buffer.resize(static_cast<size_t>(size));
      benchmark::DoNotOptimize(store()->GetRecord(code, type, buffer.data(), size));
    }
    if (++i == codes.size()) i = 0;
  }
}
BENCHMARK(BM_DescriptionFetch);

void BM_TabularSelect(benchmark::State& state) {
  if (!store() || allCodes().empty()) return state.SkipWithError("no compiled data in the program directory");
  std::vector<PackedCode> sample = allCodes();
  // The fixed seed gives the same 2000-code sample on every run, or fewer codes if the store holds
  // fewer.
  std::shuffle(sample.begin(), sample.end(), std::mt19937(42));
  sample.resize(std::min<size_t>(sample.size(), 2000));
  size_t i = 0, lines = 0;
  for (auto _ : state) {
    store()->SelectTabular(sample[i]);
    lines += static_cast<size_t>(store()->TabularLineCount());
    if (++i == sample.size()) i = 0;
  }
  // The average number of tabular lines per select.
  state.counters["lines/select"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TabularSelect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
