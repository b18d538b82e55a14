// Search latency on the full data of KES_TEST_PROG_DIR, against SQLite FTS5 (bm25, top 1000)
// over the same description texts, in the same run; index searches, the spelling check, and
// the memory that the engines of one lookup window take. Skips when the data is not there.
// Counters: p50/p90/p99 in microseconds of processor time; WordSearch's lost_results counts
// codes FTS5 matches that the word search does not find (must be 0); WordSearchVersusFts5
// runs both by turns and reports how many times faster the word search is at p50.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

// Resident memory that is the process's own: without the pages of mapped files, which the
// page cache holds once for every process that maps them.
long privateResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0, fileBacked = 0;
  statm >> pages >> resident >> fileBacked;
  return (resident - fileBacked) * (sysconf(_SC_PAGESIZE) / 1024);
}

struct World : kes::bench::FullDataWorld {
  long baseKb = residentKb();
};
World* world = nullptr;

void report(benchmark::State& state, std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  auto at = [&](size_t percent) { return micros[std::min(micros.size() - 1, micros.size() * percent / 100)]; };
  state.counters["p50_us"] = at(50);
  state.counters["p90_us"] = at(90);
  state.counters["p99_us"] = at(99);
}

// The thread's processor time in microseconds: the machine is shared, and time spent waiting
// for a processor is no one's search.
double cpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

template <typename F>
void timed(benchmark::State& state, const std::vector<std::string>& queries, F run) {
  std::vector<double> micros;
  size_t q = 0;
  for (auto _ : state) {
    const double start = cpuMicros();
    run(queries[q++ % queries.size()]);
    micros.push_back(cpuMicros() - start);
  }
  report(state, micros);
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
    sqlite3_prepare_v2(db_, "INSERT INTO docs(rowid, body) VALUES (?, ?)", -1, &insert, nullptr);
    for (const auto& b : codes) {
      auto record = kes::search::storeCatalog().descriptionRecord(PackedCode(b));
      if (!record) continue;
      sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(codes_.size()));
      sqlite3_bind_text(insert, 2, record->c_str(), static_cast<int>(record->size()), SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      codes_.push_back(PackedCode(b));
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "SELECT rowid FROM docs WHERE docs MATCH ? ORDER BY bm25(docs) LIMIT 1000", -1,
                       &query_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT rowid FROM docs WHERE docs MATCH ?", -1, &all_, nullptr);
  }
  ~Fts() {
    sqlite3_finalize(query_);
    sqlite3_finalize(all_);
    sqlite3_close(db_);
  }
  int run(const std::string& text) {
    sqlite3_bind_text(query_, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(query_) == SQLITE_ROW) ++rows;
    sqlite3_reset(query_);
    return rows;
  }
  // Every code whose description matches.
  std::vector<PackedCode> matches(const std::string& text) {
    std::vector<PackedCode> found;
    sqlite3_bind_text(all_, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(all_) == SQLITE_ROW) found.push_back(codes_[static_cast<size_t>(sqlite3_column_int64(all_, 0))]);
    sqlite3_reset(all_);
    return found;
  }
  size_t documents() const { return codes_.size(); }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* query_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  std::vector<PackedCode> codes_;  // by rowid
};

Fts& fts() {
  static Fts instance;
  return instance;
}

// Codes FTS5 matches that the word search (all its codes, before any cap) does not find.
size_t lostResults(DoSearchResults& engine, const std::vector<std::string>& queries) {
  size_t lost = 0;
  for (const std::string& query : queries) {
    std::string text = query;
    engine.rank(31, text, SIZE_MAX);
    std::set<std::array<uint8_t, 6>> found;
    for (const auto& h : engine.results()) found.insert(h.code.bytes());
    for (const PackedCode& c : fts().matches(query)) lost += !found.count(c.bytes());
  }
  return lost;
}

// The grouped result lines of the 1000 best codes, as the lookup window gets them (views).
void WordSearch(benchmark::State& state) {
  DoSearchResults engine;
  const auto& queries = kQueries[static_cast<size_t>(state.range(0))];
  std::vector<std::string_view> lines;
  timed(state, queries, [&](const std::string& query) {
    std::string text = query;
    lines.clear();
    benchmark::DoNotOptimize(engine.searchLines(31, text, lines, 1000));
  });
  state.counters["lost_results"] = static_cast<double>(lostResults(engine, queries));
}

// The same lines as strings (the interface that builds one string per line).
void WordSearchStrings(benchmark::State& state) {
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

void Fts5Bm25(benchmark::State& state) {
  state.counters["documents"] = static_cast<double>(fts().documents());
  timed(state, kQueries[static_cast<size_t>(state.range(0))],
        [&](const std::string& query) { benchmark::DoNotOptimize(fts().run(query)); });
}

// The word search and FTS5 by turns on the same query, so that what slows the machine for a
// while slows both: the ratio of their medians is the figure to compare.
void WordSearchVersusFts5(benchmark::State& state) {
  DoSearchResults engine;
  const auto& queries = kQueries[static_cast<size_t>(state.range(0))];
  std::vector<std::string_view> lines;
  std::vector<double> ours, theirs;
  size_t q = 0;
  for (auto _ : state) {
    const std::string& query = queries[q++ % queries.size()];
    std::string text = query;
    lines.clear();
    double start = cpuMicros();
    benchmark::DoNotOptimize(engine.searchLines(31, text, lines, 1000));
    ours.push_back(cpuMicros() - start);
    start = cpuMicros();
    benchmark::DoNotOptimize(fts().run(query));
    theirs.push_back(cpuMicros() - start);
  }
  const auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double oursP50 = median(ours), theirsP50 = median(theirs);
  state.counters["p50_us"] = oursP50;
  state.counters["fts5_p50_us"] = theirsP50;
  state.counters["times_faster"] = theirsP50 / oursP50;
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
  const long privateBefore = privateResidentKb();
  for (auto _ : state) {
    DoSearchResults words;
    std::string text = "fracture femur";  // the first search maps the word-search files
    std::vector<std::string_view> lines;
    benchmark::DoNotOptimize(words.searchLines(31, text, lines, 1000));
    CIFSearch index;
    index.loadIcdIndexes();
    const auto& spelling = kes::search::programSpellingFile();
    benchmark::DoNotOptimize(spelling.keyCount());
    state.counters["engines_kB"] = static_cast<double>(residentKb() - before);
    state.counters["engines_private_kB"] = static_cast<double>(privateResidentKb() - privateBefore);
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
    benchmark::RegisterBenchmark(("WordSearchStrings/" + suffix).c_str(), WordSearchStrings)
        ->Arg(terms)
        ->Iterations(2000);
    benchmark::RegisterBenchmark(("WordSearchRanking/" + suffix).c_str(), WordSearchRanking)
        ->Arg(terms)
        ->Iterations(2000);
    benchmark::RegisterBenchmark(("Fts5Bm25/" + suffix).c_str(), Fts5Bm25)->Arg(terms)->Iterations(2000);
    benchmark::RegisterBenchmark(("WordSearchVersusFts5/" + suffix).c_str(), WordSearchVersusFts5)
        ->Arg(terms)
        ->Iterations(2000);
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
