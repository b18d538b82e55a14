// A sticky-note store of 10,000 notes over 50,000 codes: loading it, saving it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "userdata/sticky_note_store.h"

namespace {

using kes::userdata::StickyNoteStore;

constexpr int kNotes = 10000;
constexpr int kCodes = 50000;

// Removes the benchmark's folder when the program ends.
struct FolderRemover {
  // The path stays empty until the folder has been filled and saved.
  std::string path;
  ~FolderRemover() {
    std::error_code ec;
    // Errors land in ec and are ignored, so the destructor never throws at program exit.
    std::filesystem::remove_all(path, ec);
  }
};

// A folder holding the two files, made once for every benchmark of the run.
const std::string& storeFolder() {
  static FolderRemover remover;
  static const std::string folder = [] {
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the real folder path. A failure
    // aborts the whole run.
    std::string pattern = (std::filesystem::temp_directory_path() / "kes-notes-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    StickyNoteStore store(pattern, false, {});
    // Notes get the identifiers "1" to "10000", the same strings that assign receives below.
    for (int i = 1; i <= kNotes; ++i)
      store.putNote("Note " + std::to_string(i),
                    "Check the documentation before coding.\r\nSecond line of note " +
                        std::to_string(i),
                    "01/02/2024", std::to_string(i));
    // Every code lists one note; every fifth lists a second one.
    for (int c = 0; c < kCodes; ++c) {
      std::string code = std::to_string(10000 + c);
      // Codes run from "10000" to "59999". For c=5, code "10005" gets note 6 and, since 5%5==0,
      // also note (35%10000)+1=36. For c=0 both picks give note 1, so that code's second assign
      // repeats its first.
      store.assign(code, std::to_string(c % kNotes + 1));
      if (c % 5 == 0) store.assign(code, std::to_string((c * 7) % kNotes + 1));
    }
    if (!store.save()) std::abort();
    // The folder is registered for removal only after a successful save. If the run aborts
    // earlier, the folder is left in place.
    remover.path = pattern;
    return pattern;
  }();
  return folder;
}

void BM_LoadStore(benchmark::State& state) {
  StickyNoteStore store(storeFolder(), false, {});
  for (auto _ : state) {
    // Each iteration reloads the same saved files into one store object.
    store.load();
    benchmark::DoNotOptimize(store.nextIdentifier());
  }
  // These counters reflect the state after the last load.
  state.counters["notes"] = static_cast<double>(store.notes().size());
  state.counters["codes"] = static_cast<double>(store.codeMap().size());
}
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);

void BM_SaveStore(benchmark::State& state) {
  StickyNoteStore store(storeFolder(), false, {});
  store.load();
  for (auto _ : state) {
    // Each save rewrites unchanged data. A failure marks the benchmark skipped, but the loop
    // continues.
    if (!store.save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);

void BM_LoadListAndSave(benchmark::State& state) {
  StickyNoteStore store(storeFolder(), false, {});
  for (auto _ : state) {
    store.load();
    benchmark::DoNotOptimize(store.notesOfCode("").size());
    store.save();
  }
}
BENCHMARK(BM_LoadListAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
