// Grouping alone: the 1000 best codes of real word searches (full data of KES_TEST_PROG_DIR)
// added to a result tree and listed, with the catalog and description caches a lookup window
// keeps across searches. Skips when the data is not there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "full_data_world.h"
#include "search/cached_catalog.h"
#include "search/code_ranges.h"
#include "search/description_cache.h"
#include "search/line_tree.h"
#include "search/search_file.h"
#include "search/search_tree.h"
#include "search/word_search.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace kes::search;

// Refers to the string progDir() keeps, which ends in "/", so the paths below are built by plain
// concatenation.
const std::string& kProgDir = kes::bench::progDir();
// Both the number of codes each search asks for and the number kept per query.
constexpr int kCap = 1000;


// The ranked codes of each query in one mode, as the word search hands them to grouping.
std::vector<std::vector<PackedCode>> rankedCodes(uint32_t mask, const std::vector<std::string>& queries) {
  // One engine serves every query, and all of this runs before any timing, so searching is not
  // part of the grouping figures.
  DoSearchResults engine;
  std::vector<std::vector<PackedCode>> ranked;
  for (const auto& query : queries) {
    std::string text = query;
    std::vector<std::string> lines;
    // The codes are read from engine.results() after the call; the lines it fills are discarded.
    engine.search(mask, text, lines, kCap);
    // A query that finds nothing is dropped, so ranked can be shorter than queries, or empty.
    if (engine.results().empty()) continue;
    std::vector<PackedCode> codes;
    for (const Hit& h : engine.results()) {
      // Keeps at most kCap codes even if the engine returned more.
      if (codes.size() == kCap) break;
      codes.push_back(h.code);
    }
    ranked.push_back(std::move(codes));
  }
  return ranked;
}

void Grouping(benchmark::State& state, uint32_t mask, std::vector<std::string> queries) {
  const auto ranked = rankedCodes(mask, queries);
  if (ranked.empty()) {
    state.SkipWithError("no query found codes");
    return;
  }
  // Catalog, code ranges and description cache are built once and kept across iterations, as a
  // lookup window keeps them across searches; only the tree is new each time.
  CachedCatalog catalog(storeCatalog());
  CodeRanges ranges;
  ranges.load(kProgDir + "data/ch_ranges.idx", kProgDir + "data/ch_ranges.dat");
  DescriptionCache descriptions;
  std::vector<double> micros, addMicros;
  size_t q = 0, lineCount = 0;
  for (auto _ : state) {
    // Iterations cycle through the queries: with 10 usable queries and 2,000 iterations, each set
    // of codes is grouped 200 times.
    const auto& codes = ranked[q++ % ranked.size()];
    auto start = Clock::now();
    std::vector<std::string> lines;
    TSearchTree tree(catalog, ranges, &descriptions);
    for (const PackedCode& code : codes) tree.add(code);
    // The split point: addMicros covers adding the codes alone, micros also includes listing.
    auto added = Clock::now();
    tree.list(lines);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    addMicros.push_back(std::chrono::duration<double, std::micro>(added - start).count());
    lineCount += lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  std::sort(micros.begin(), micros.end());
  std::sort(addMicros.begin(), addMicros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  // With 2,000 samples the p99 entry is index 2000 × 99 / 100 = 1980 of the sorted times.
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["add_p50_us"] = addMicros[addMicros.size() / 2];
  // Entries in the description cache after all iterations, showing how much it gathers across
  // searches.
  state.counters["cached_codes"] = static_cast<double>(descriptions.size());
  // Mean number of result lines per grouping.
  state.counters["lines"] = static_cast<double>(lineCount) / static_cast<double>(micros.size());
}

// The same codes grouped over code numbers (the search file), as the word search groups them.
void GroupingOverNumbers(benchmark::State& state, uint32_t mask, std::vector<std::string> queries) {
  const auto ranked = rankedCodes(mask, queries);
  const std::string dir = kProgDir + "data/";
  WordIndex index;
  index.load(readDataFile(dir + "searchresults.idx"));
  // Opened with the word index's size; if the file is not usable, or no query found codes, the
  // benchmark is skipped.
  SearchFile file(dir, index.size(), searchFileBinding(dir));
  if (ranked.empty() || !file.usable()) {
    state.SkipWithError("no search file or no codes");
    return;
  }
  std::vector<std::vector<uint32_t>> numbers;
  for (const auto& codes : ranked) {
    numbers.emplace_back();
    // Codes are turned into search-file numbers before timing, so the loop groups numbers only.
    for (const PackedCode& c : codes) numbers.back().push_back(static_cast<uint32_t>(file.numberOf(c)));
  }
  // One tree and one arena serve every iteration and are cleared at its start, so their storage is
  // reused from one grouping to the next.
  LineTree tree(file);
  LineArena arena;
  std::vector<std::string_view> lines;
  std::vector<double> micros, addMicros;
  size_t q = 0, lineCount = 0;
  for (auto _ : state) {
    const auto& codes = numbers[q++ % numbers.size()];
    auto start = Clock::now();
    tree.clear();
    for (uint32_t n : codes) benchmark::DoNotOptimize(tree.add(n));
    auto added = Clock::now();
    lines.clear();
    // lines holds views into the arena's text, so both are emptied together before listing fills
    // them again.
    arena.clear();
    tree.list(lines, arena);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    addMicros.push_back(std::chrono::duration<double, std::micro>(added - start).count());
    lineCount += lines.size();
  }
  std::sort(micros.begin(), micros.end());
  std::sort(addMicros.begin(), addMicros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["add_p50_us"] = addMicros[addMicros.size() / 2];
  state.counters["lines"] = static_cast<double>(lineCount) / static_cast<double>(micros.size());
}

}  // namespace

// The data check comes before FullDataWorld is built, so missing data leaves the program state
// untouched and the program exits with success.
int main(int argc, char** argv) {
  if (!std::filesystem::exists(kProgDir + "data/searchresults.idx")) {
    std::printf("grouping_bench: no compiled data in %sdata; skipped\n", kProgDir.c_str());
    return 0;
  }
  // Static, so it lives past every benchmark run; it sets the message sink and the global code
  // sequence and index that the engines read.
  static kes::bench::FullDataWorld world;
  const std::vector<std::string> common = {"fracture", "diabetes", "pneumonia", "hypertension", "injection",
                                           "infection", "neoplasm", "ulcer", "fever", "injury"};
  const std::vector<std::string> procedures = {"injection", "anesthesia", "office visit", "ambulance",
                                               "wheelchair", "supply", "repair", "excision"};
  // Each registration binds one mask and one query list, and its name says which books that mask
  // covers; iterations are fixed at 2,000 so every percentile comes from the same number of
  // samples.
  benchmark::RegisterBenchmark("Grouping/all_books", Grouping, 31u, common)->Iterations(2000);
  benchmark::RegisterBenchmark("Grouping/icd10", Grouping, 16u, common)->Iterations(2000);
  benchmark::RegisterBenchmark("Grouping/icd9", Grouping, 1u, common)->Iterations(2000);
  benchmark::RegisterBenchmark("Grouping/cpt_hcpcs", Grouping, 12u, procedures)->Iterations(2000);
  benchmark::RegisterBenchmark("GroupingOverNumbers/all_books", GroupingOverNumbers, 31u, common)->Iterations(2000);
  benchmark::RegisterBenchmark("GroupingOverNumbers/icd10", GroupingOverNumbers, 16u, common)->Iterations(2000);
  benchmark::RegisterBenchmark("GroupingOverNumbers/icd9", GroupingOverNumbers, 1u, common)->Iterations(2000);
  benchmark::RegisterBenchmark("GroupingOverNumbers/cpt_hcpcs", GroupingOverNumbers, 12u, procedures)
      ->Iterations(2000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
