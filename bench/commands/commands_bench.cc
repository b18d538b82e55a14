// Opening the Bookmarks window on 5,000 bookmarks and the Sticky Notes window on 10,000 notes
// (descriptions from the compiled master store): construction, first layout and paint.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "codes/keslib.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "userdata/bookmark_store.h"
#include "userdata/code_text.h"
#include "userdata/sticky_note_pair.h"
#include "userdata/windows/bookmarks_window.h"
#include "userdata/windows/sticky_notes_window.h"

namespace {

using namespace kes::userdata;

constexpr int kBookmarks = 5000;
constexpr int kNotes = 10000;

// Answers every message with Ignore and never quits, so a message box raised while a window is
// built cannot block the timed loop.
class QuietSink final : public kes::MessageSink {
 public:
  kes::Answer show(std::string_view, std::string_view, kes::Buttons, kes::Icon) override {
    return kes::Answer::Ignore;
  }
  void requestQuit(int) override {}
};

// The compiled data of the build, and a scratch folder for the user files.
struct World {
  QuietSink sink;
  std::unique_ptr<TIndex> index;
  std::string folder;
  std::vector<PackedCode> codes;  // codes the store holds

  World() {
    kes::setMessageSink(&sink);
    kes::initProcessState(std::string(KES_TEST_PROG_DIR) + "/");
    index = std::make_unique<TIndex>();
    g_index = index.get();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kes-commands-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern + "/";
    // ICD-9-CM codes of the book, read from their texts until there are enough.
    for (int category = 1; category < 1000 && codes.size() < size_t(kNotes); ++category) {
      // sub -1 gives the bare category, 0–9 one decimal and 10–99 two: category 250 yields "250",
      // "250.1" and "250.12"; both loops stop once 10,000 existing codes are found.
      for (int sub = -1; sub < 100 && codes.size() < size_t(kNotes); ++sub) {
        char text[16];
        if (sub < 0)
          std::snprintf(text, sizeof text, "%03d", category);
        else
          std::snprintf(text, sizeof text, sub < 10 ? "%03d.%d" : "%03d.%02d", category, sub);
        PackedCode code = PackedCode::FromText(text);
        // Only texts the compiled store knows are kept, so bookmarks and notes refer to codes that
        // have descriptions.
        if (Keslib::codeExists(code)) codes.push_back(code);
      }
    }
  }
  ~World() {
    g_index = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Both benchmarks need 10,000 codes (the bookmark one uses the first 5,000); with less data they
  // skip.
  bool hasData() const { return codes.size() >= size_t(kNotes); }
};

// A function-local static, so the scan in World's constructor runs once and both benchmarks share
// its codes and folder.
World& world() {
  static World w;
  return w;
}

void openAndPaint(QDialog& window) {
  window.show();
  // Runs the layout and paint events that show() queued, so they fall inside the timing; hiding
  // afterwards leaves no window open for the next iteration.
  QApplication::processEvents();
  window.hide();
}

void BM_OpenBookmarksWindow(benchmark::State& state) {
  World& w = world();
  if (!w.hasData()) return state.SkipWithError("no compiled data: run make data");
  MBookMark store(w.folder + "bookmark.dat", std::nullopt);
  // Bookmark i takes code i and category i % 40, giving 40 categories of 125 bookmarks each.
  for (int i = 0; i < kBookmarks; ++i)
    store.list(BM_PERSONAL).push_back({codeKeyText(w.codes[size_t(i)]),
                                       "Bookmark " + std::to_string(i) + " with a description",
                                       "Category " + std::to_string(i % 40)});
  // The middle one of the 5,000 codes, passed to the window as its current code.
  const PackedCode current = w.codes[kBookmarks / 2];
  // The store is filled once above, so each iteration measures only the window's construction,
  // layout and first paint.
  for (auto _ : state) {
    BookmarksWindow window(store, false, current);
    openAndPaint(window);
  }
  state.counters["bookmarks"] = kBookmarks;
}
BENCHMARK(BM_OpenBookmarksWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenStickyNotesWindow(benchmark::State& state) {
  World& w = world();
  if (!w.hasData()) return state.SkipWithError("no compiled data: run make data");
  {
    // The block ends the store's life before StickyNotePair reads the folder, so the pair loads
    // what save() wrote.
    StickyNoteStore store(w.folder, false, {});
    // Note ids run "1" to "10000", and each note is assigned to a different code.
    for (int i = 0; i < kNotes; ++i) {
      const std::string id = std::to_string(i + 1);
      store.putNote("Note " + id, "Check the documentation.\nSecond line of note " + id,
                    "01/02/2024", id);
      store.assign(codeKeyText(w.codes[size_t(i)]), id);
    }
    if (!store.save()) return state.SkipWithError("could not write the notes");
  }
  // Loaded once; each iteration only builds and paints a window over the loaded notes.
  StickyNotePair notes(w.folder, "", storeDescriptions());
  notes.load();
  const std::string current = w.codes[kNotes / 2].ToText();
  for (auto _ : state) {
    StickyNotesWindow window(notes, false, 0, current);
    openAndPaint(window);
  }
  state.counters["notes"] = kNotes;
}
BENCHMARK(BM_OpenStickyNotesWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Off-screen rendering only when no display is reachable; setenv's last argument 0 keeps any
  // QT_QPA_PLATFORM already set.
  if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The QApplication must exist before any window is built, and it sees the arguments before the
  // benchmark library parses them.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
