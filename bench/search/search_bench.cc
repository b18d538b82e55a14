// Search latency on the full data of KES_TEST_PROG_DIR, against SQLite FTS5 (bm25, top 1000)
// over the same description texts; index searches, the spelling check, and the memory that
// the engines of one lookup window take. Skips when the data is not there.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "full_data_world.h"
#include "search/code_catalog.h"
#include "search/index_search.h"
#include "search/spelling.h"
#include "search/word_search.h"

namespace {

using Clock = std::chrono::steady_clock;
using kes::search::CIFSearch;
using kes::search::DoSearchResults;

const std::string& kProgDir = kes::bench::progDir();

const std::vector<std::vector<std::string>> kQueries = {
    {"fracture", "diabetes", "pneumonia", "hypertension", "injection", "infection", "arthroplasty",
     "catheter", "neoplasm", "asthma", "anemia", "biopsy", "migraine", "ulcer", "dislocation", "fever"},
    {"fracture femur", "diabetes mellitus", "acute bronchitis", "knee arthroplasty", "skin lesion",
     "heart failure", "kidney disease", "urinary infection", "ankle sprain", "breast biopsy",
     "spinal fusion", "chest pain", "ear infection", "wound repair", "blood test", "eye exam"},
    {"open fracture femur shaft", "type diabetes mellitus complication", "acute chronic kidney failure",
     "closed fracture distal radius", "total knee joint replacement", "malignant neoplasm breast upper",
     "injection anesthetic agent nerve", "chronic obstructive pulmonary disease"},
};

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct World : kes::bench::FullDataWorld {
  long baseKb = residentKb();
};
World* world = nullptr;

void report(benchmark::State& state, std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

template <typename F>
void timed(benchmark::State& state, const std::vector<std::string>& queries, F run) {
  std::vector<double> micros;
  size_t q = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    run(queries[q++ % queries.size()]);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  report(state, micros);
}

// Ranking and the grouped result lines of the 1000 best codes, as the lookup window asks.
void WordSearch(benchmark::State& state) {
  DoSearchResults engine;
  timed(state, kQueries[static_cast<size_t>(state.range(0))], [&](const std::string& query) {
    std::string text = query;
    std::vector<std::string> lines;
    benchmark::DoNotOptimize(engine.search(31, text, lines, 1000));
  });
}

// The ranking alone: the 1000 best codes in order, what the FTS5 query below answers.
void WordSearchRanking(benchmark::State& state) {
  DoSearchResults engine;
  timed(state, kQueries[static_cast<size_t>(state.range(0))], [&](const std::string& query) {
    std::string text = query;
    benchmark::DoNotOptimize(engine.rank(31, text, 1000));
  });
}

// SQLite FTS5 over the descriptions of every code the word index holds.
class Fts {
 public:
  Fts() {
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_, "CREATE VIRTUAL TABLE docs USING fts5(body)", nullptr, nullptr, nullptr);
    std::ifstream dat(kProgDir + "data/searchresults.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(dat)), {});
    std::set<std::array<uint8_t, 6>> codes;
    for (size_t at = 0; at + 14 <= bytes.size(); at += 14) {
      std::array<uint8_t, 6> b;
      std::copy(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 6, b.begin());
      codes.insert(b);
    }
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO docs(body) VALUES (?)", -1, &insert, nullptr);
    for (const auto& b : codes) {
      auto record = kes::search::storeCatalog().descriptionRecord(PackedCode(b));
      if (!record) continue;
      sqlite3_bind_text(insert, 1, record->c_str(), static_cast<int>(record->size()), SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      ++documents_;
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "SELECT rowid FROM docs WHERE docs MATCH ? ORDER BY bm25(docs) LIMIT 1000", -1,
                       &query_, nullptr);
  }
  ~Fts() {
    sqlite3_finalize(query_);
    sqlite3_close(db_);
  }
  int run(const std::string& text) {
    sqlite3_bind_text(query_, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(query_) == SQLITE_ROW) ++rows;
    sqlite3_reset(query_);
    return rows;
  }
  size_t documents() const { return documents_; }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* query_ = nullptr;
  size_t documents_ = 0;
};

void Fts5Bm25(benchmark::State& state) {
  static Fts fts;
  state.counters["documents"] = static_cast<double>(fts.documents());
  timed(state, kQueries[static_cast<size_t>(state.range(0))],
        [&](const std::string& query) { benchmark::DoNotOptimize(fts.run(query)); });
}

void IndexSearch(benchmark::State& state) {
  CIFSearch search;
  search.loadIcdIndexes();
  const auto type = static_cast<uint32_t>(state.range(0));
  timed(state, kQueries[1], [&](const std::string& query) {
    std::string text = query;
    std::vector<std::string> lines;
    benchmark::DoNotOptimize(search.search(text, type, false, &lines));
  });
}

void SpellingCheck(benchmark::State& state) {
  const auto& dictionary = kes::search::programSpellingFile();
  const std::vector<std::string> queries = {"FRAKTURE OF FEMER SHAFT", "DIABETIS MELITUS TYPE TWO",
                                            "PNEUMONEA ACUTE BRONKITIS CHEST", "HYPERTENTION HEART FAILUR KIDNY"};
  timed(state, queries, [&](const std::string& query) {
    std::vector<std::string> report;
    benchmark::DoNotOptimize(kes::search::checkQuery(dictionary, query, report));
  });
}

void LookupWindowMemory(benchmark::State& state) {
  long before = residentKb();
  for (auto _ : state) {
    DoSearchResults words;
    std::string text = "fracture femur";  // the first search maps the word-search files
    benchmark::DoNotOptimize(words.rank(31, text, 1000));
    CIFSearch index;
    index.loadIcdIndexes();
    const auto& spelling = kes::search::programSpellingFile();
    benchmark::DoNotOptimize(spelling.keyCount());
    state.counters["engines_kB"] = static_cast<double>(residentKb() - before);
  }
  state.counters["store_kB"] = static_cast<double>(before - world->baseKb);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::filesystem::exists(kProgDir + "data/searchresults.idx")) {
    std::printf("search_bench: no compiled data in %sdata; skipped\n", kProgDir.c_str());
    return 0;
  }
  world = new World;
  // First, while the process holds nothing else of the engines.
  benchmark::RegisterBenchmark("LookupWindowMemory", LookupWindowMemory)->Iterations(1);
  for (int terms : {0, 1, 2}) {
    const std::string suffix = std::to_string(terms == 2 ? 4 : terms + 1) + "_terms";
    benchmark::RegisterBenchmark(("WordSearch/" + suffix).c_str(), WordSearch)->Arg(terms)->Iterations(2000);
    benchmark::RegisterBenchmark(("WordSearchRanking/" + suffix).c_str(), WordSearchRanking)
        ->Arg(terms)
        ->Iterations(2000);
    benchmark::RegisterBenchmark(("Fts5Bm25/" + suffix).c_str(), Fts5Bm25)->Arg(terms)->Iterations(2000);
  }
  benchmark::RegisterBenchmark("IndexSearch/icd9", IndexSearch)->Arg(1)->Iterations(500);
  benchmark::RegisterBenchmark("IndexSearch/icd10", IndexSearch)->Arg(16)->Iterations(500);
  benchmark::RegisterBenchmark("IndexSearch/cpt", IndexSearch)->Arg(4)->Iterations(500);
  benchmark::RegisterBenchmark("IndexSearch/hcpcs", IndexSearch)->Arg(8)->Iterations(500);
  benchmark::RegisterBenchmark("SpellingCheck/4_words", SpellingCheck)->Iterations(500);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
