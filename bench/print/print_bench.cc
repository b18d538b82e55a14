// Reports laid out and written to PDF: Tabular Results of a 1,000-line result and the
// bookmark report of 5,000 bookmarks (target: each under 2 s).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <filesystem>
#include <string>

#include "print/report_table.h"
#include "print/windows/mprint.h"
#include "search/result_tree.h"
#include "userdata/bookmark_store.h"

namespace {

using namespace kes::print;

// A folder for the PDF files, removed when the program ends.
struct OutputFolder {
  std::string path;
  OutputFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kes-print-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
  }
  ~OutputFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  QString file(const char* name) const { return QString::fromStdString(path + "/" + name); }
};
// Static, so both benchmarks write into one folder that is removed when the program exits.
OutputFolder& output() {
  static OutputFolder folder;
  return folder;
}

// 1,000 result lines grouped as the word search groups them: 50 headings of 19 codes each.
kes::search::TreeModel resultTree() {
  // insert returns the new line's index; -1 puts a heading at the top level, and that index is the
  // parent of its 19 codes, giving 50 × (1 + 19) = 1,000 lines.
  kes::search::TreeModel tree;
  for (int h = 0; h < 50; ++h) {
    const int heading = tree.insert(-1, "Fractures of the femur, group " + std::to_string(h) + " (S72-S72)", false);
    for (int c = 0; c < 19; ++c)
      tree.insert(heading,
                  "S72." + std::to_string(100 + c) + "A Displaced fracture of the neck of the right femur, "
                  "initial encounter for closed fracture with routine healing, item " + std::to_string(c),
                  false);
  }
  return tree;
}

// One MPrint writes to the same PDF file on every iteration; the page count kept is that of the
// last run.
void printReports(benchmark::State& state, int bits, const PrintContext& context, const char* file) {
  MPrint view;
  view.setPdfFile(output().file(file));
  int pages = 0;
  // The report sources are rebuilt from bits and context on each iteration, so building them is
  // part of the timing.
  for (auto _ : state) pages = view.print(reportSources(bits, context)).pages;
  state.counters["pages"] = pages;
}

void BM_TabularResults1000Lines(benchmark::State& state) {
  const kes::search::TreeModel tree = resultTree();
  PrintContext context;
  context.searchText = "fracture of the femur";
  // The context only points at tree, so tree must outlive printReports; as a local of this
  // function it does.
  context.resultTree = &tree;
  printReports(state, RB_TABULAR_RESULTS, context, "results.pdf");
}
BENCHMARK(BM_TabularResults1000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Bookmarks5000(benchmark::State& state) {
  kes::userdata::MBookMark marks(output().path + "/bookmark.dat", std::nullopt);
  // Codes cycle through E11.0 … E11.99 and categories through 12 values, so many bookmarks share a
  // code and each category gathers about 417 of them.
  for (int i = 0; i < 5000; ++i)
    marks.list(kes::userdata::BM_PERSONAL)
        .push_back({"E11." + std::to_string(i % 100), "Check documentation of complications before coding, case " +
                                                           std::to_string(i),
                    "Diabetes " + std::to_string(i % 12)});
  PrintContext context;
  context.bookmarks = &marks;
  printReports(state, RB_BOOKMARKS, context, "bookmarks.pdf");
}
BENCHMARK(BM_Bookmarks5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Off-screen only when neither display variable is set.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
