// The lookup window off-screen on the data of KES_TEST_PROG_DIR: construction and first show
// with its engines, a typed code to its filled listing, free-text searches to the filled result
// tree (p95 over the search-eval queries), and the resident memory after ten searches.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/windows/tabular_list.h"
#include "lookup/windows/lookup_dialog.h"
#include "lookup/windows/testing/program_env.h"
#include "search/spelling.h"
#include "search/word_normalize.h"
#include "search_eval.h"
#include "settings/message_sink.h"

namespace {

using Clock = std::chrono::steady_clock;
using kes::lookup::MBaseDialog;

class QuietSink final : public kes::MessageSink {
 public:
  kes::Answer show(std::string_view, std::string_view, kes::Buttons, kes::Icon) override { return kes::Answer::Ignore; }
  void requestQuit(int) override {}
};

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int modeOf(const std::string& evalMode) {
  if (evalMode == "icd10") return 8;
  if (evalMode == "icd9") return 1;
  if (evalMode == "icd9proc") return 2;
  if (evalMode == "cpt") return 4;
  if (evalMode == "hcpcs") return 5;
  return 10;
}

// The evaluation queries a person would not be asked about: a query with a word the
// dictionary lacks opens the Spell Check dialog, which no timing should include.
std::vector<searcheval::EvalQuery> evalQueries(size_t* skipped) {
  std::ifstream in(KES_EVAL_QUERIES);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> errors;
  std::vector<searcheval::EvalQuery> usable;
  for (auto& q : searcheval::parseQueries(text.str(), errors)) {
    std::vector<std::string> report;
    if (kes::search::checkQuery(kes::search::programSpellingFile(), kes::search::toUpper(q.query), report)) {
      ++*skipped;
      continue;
    }
    usable.push_back(std::move(q));
  }
  return usable;
}

std::unique_ptr<MBaseDialog> shownDialog(int mode) {
  auto dialog = std::make_unique<MBaseDialog>(mode);
  dialog->show();
  QApplication::processEvents();
  return dialog;
}

// Runs a search as Enter does; any question the search asks (the results alert) is answered
// with Cancel at once.
void search(MBaseDialog& dialog, const QString& text) {
  dialog.searchEdit().setText(text);
  QTimer::singleShot(0, [] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
  });
  dialog.runSearch();
}

void BM_MemoryAfterTenSearches(benchmark::State& state) {
  const long before = residentKb();
  for (auto _ : state) {
    auto dialog = shownDialog(10);
    const char* queries[] = {"fracture femur", "diabetes foot ulcer", "heart failure", "E11.621", "asthma",
                             "knee arthroplasty", "pneumonia", "99201", "wheelchair", "chest pain"};
    for (const char* q : queries) search(*dialog, QString::fromLatin1(q));
    state.counters["rss_MB"] = double(residentKb()) / 1024.0;
    state.counters["added_MB"] = double(residentKb() - before) / 1024.0;
  }
}
BENCHMARK(BM_MemoryAfterTenSearches)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ConstructAndShow(benchmark::State& state) {
  for (auto _ : state) {
    auto dialog = shownDialog(10);
    benchmark::DoNotOptimize(dialog.get());
  }
}
BENCHMARK(BM_ConstructAndShow)->Unit(benchmark::kMillisecond);

// One code of each book; S72.001A has the largest category of the data (S72, about 1,800 lines).
const char* const kTypedCodes[] = {"E11.621", "S72.001A", "250.00", "99201", "J1234", "45.13"};

void BM_TypedCodeToListing(benchmark::State& state) {
  auto dialog = shownDialog(10);
  const QString code = QString::fromLatin1(kTypedCodes[state.range(0)]);
  state.SetLabel(code.toStdString());
  for (auto _ : state) {
    search(*dialog, code);
    benchmark::DoNotOptimize(dialog->tabularList().model().rowCount());
  }
  state.counters["lines"] = dialog->tabularList().model().rowCount();
}
BENCHMARK(BM_TypedCodeToListing)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_FreeTextToTree(benchmark::State& state) {
  size_t skipped = 0;
  const auto queries = evalQueries(&skipped);
  std::vector<std::unique_ptr<MBaseDialog>> dialogs(11);
  std::vector<double> ms;
  size_t i = 0;
  for (auto _ : state) {
    const auto& q = queries[i++ % queries.size()];
    auto& dialog = dialogs[size_t(modeOf(q.mode))];
    state.PauseTiming();
    if (!dialog) dialog = shownDialog(modeOf(q.mode));
    state.ResumeTiming();
    const auto start = Clock::now();
    search(*dialog, QString::fromStdString(q.query));
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["queries"] = double(queries.size());
  state.counters["spelling_skipped"] = double(skipped);
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}
BENCHMARK(BM_FreeTextToTree)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kes::lookup::testing::ProgramEnv programEnv{QStringLiteral(KES_TEST_PROG_DIR)};
  if (!programEnv.ok()) {
    std::fprintf(stderr, "lookup_bench: no compiled data in %s, skipped\n", KES_TEST_PROG_DIR);
    return 0;
  }
  QuietSink sink;
  kes::setMessageSink(&sink);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kes::setMessageSink(nullptr);
  return 0;
}
