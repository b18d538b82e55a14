// GetDescription end to end: two preference reads and one record fetch per call, as for
// every line of a result list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "codes/keslib.h"
#include "settings/ini.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "store/writer/master_store_writer.h"

namespace {

// Builds a temporary program folder holding 1,000 coded records (10000, 10050, … 59950, a step of
// 50) and points the global index at them; each benchmark makes its own, so none shares files or
// state with another.
struct TinyStore {
  std::filesystem::path dir;
  std::unique_ptr<TIndex> index;

  TinyStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kes-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, hence the writable pattern.data(); without a folder
    // there is nothing to measure, so the process stops.
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    kes::initProcessState(dir.string());
    std::filesystem::create_directories(dir / "data");
    std::vector<kes::store::CodeRecords> codes;
    for (int i = 0; i < 1000; ++i) {
      kes::store::CodeRecords r;
      r.code = PackedCode::FromText(std::to_string(10000 + i * 50));
      // Tab-separated, so each record holds three description forms.
      r.description = "A procedure description of some length\tshort form\tlonger short form";
      codes.push_back(r);
    }
    if (!kes::store::writeMasterStore(codes, dir / "data").ok) std::abort();
    writeUserInt("PREFERENCE", "OPTIONLENGTH", 1, "");
    writeUserInt("SEARCH", "INCLUDES", 31, "");
    index = std::make_unique<TIndex>();
    g_index = index.get();
  }
  ~TinyStore() {
    // The global is cleared before the index is destroyed, so it never points at a freed object.
    g_index = nullptr;
    index.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_GetDescription(benchmark::State& state) {
  TinyStore store;
  int i = 0;
  for (auto _ : state) {
    // i runs 0..999 and builds exactly the texts the constructor stored, so every call finds a
    // record.
    benchmark::DoNotOptimize(GetDescription(PackedCode::FromText(std::to_string(10000 + i * 50))));
    i = (i + 1) % 1000;
  }
}
BENCHMARK(BM_GetDescription);

void BM_ReadPreferenceInt(benchmark::State& state) {
  TinyStore store;
  for (auto _ : state) benchmark::DoNotOptimize(readUserInt("PREFERENCE", "OPTIONLENGTH", 0, ""));
}
BENCHMARK(BM_ReadPreferenceInt);

}  // namespace
