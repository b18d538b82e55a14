// Screenshots of printing: the Print Report dialog, the status window, and the first page of
// every report (written to PDF, then rendered with pdftoppm at 100 dpi times the scale), the
// code reports for sample codes that have their records.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "codes/code_seq.h"
#include "edits/cci.h"
#include "edits/primary_px_map.h"
#include "print/report_table.h"
#include "print/windows/mprint.h"
#include "print/windows/mprint_dlg.h"
#include "print/windows/print_status_dialog.h"
#include "qt_app_env.h"
#include "screenshot.h"
#include "search/result_tree.h"
#include "search/word_normalize.h"
#include "search/word_search.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "userdata/bookmark_store.h"
#include "userdata/sticky_note_pair.h"

namespace {

using namespace kes::print;

// Relative unless KES_SCREENSHOT_DIR is set, so by default the PNGs land in a "screenshots" folder
// under the working directory; main creates it before anything is saved.
QString outputDir() { return qEnvironmentVariable("KES_SCREENSHOT_DIR", "screenshots"); }

// The first page of the reports as NAME.png.
bool savePage(const QString& name, const std::vector<ReportSource>& reports, const QTemporaryDir& temp) {
  // The PDF is only an intermediate in the temporary folder and goes away with it when main ends;
  // only the PNG is kept.
  const QString pdf = temp.filePath(name + ".pdf");
  MPrint view;
  view.setPdfFile(pdf);
  // A job that printed no page leaves nothing to render, so pdftoppm is not run and the report
  // counts as a failure.
  if (view.print(reports).pages == 0) {
    std::fprintf(stderr, "nothing printed for %s\n", qPrintable(name));
    return false;
  }
  // Truncated to an int: a pixel ratio of 1.5 gives 150 dpi, one of 1.25 gives 125.
  const int dpi = static_cast<int>(100 * qApp->devicePixelRatio());
  const QString png = QDir(outputDir()).filePath(name);
  // "-f 1 -l 1" renders the first page alone and -singlefile makes pdftoppm append just ".png" to
  // the root, e.g. screenshots/print_bookmarks.png; a nonzero exit, or the negative result
  // QProcess::execute gives when the program cannot start, counts as a failure.
  const int status = QProcess::execute("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1",
                                                    "-singlefile", pdf, png});
  std::fprintf(status == 0 ? stdout : stderr, "%s %s.png\n", status == 0 ? "wrote" : "could not write",
               qPrintable(png));
  return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  QDir().mkpath(outputDir());
  QTemporaryDir temp;

  const std::string prog = kes::test::screenshotProgDir().toStdString() + "/";
  // The store-backed reports need the data folder; when its index file is missing, the globals
  // stay unset and only the reports that need no store are made.
  const bool haveData = std::filesystem::exists(prog + "data/mdix.idx");
  std::unique_ptr<CodeSeq> seq;
  std::unique_ptr<TIndex> index;
  if (haveData) {
    kes::initProcessState(prog);
    seq = std::make_unique<CodeSeq>();
    // The globals point at objects owned by these unique_ptrs and are cleared at the end of main,
    // before those objects are destroyed.
    g_codeSeq = seq.get();
    index = std::make_unique<TIndex>();
    g_index = index.get();
  }

  // Invented user data: a few bookmarks and sticky notes in a temporary user folder.
  kes::userdata::MBookMark marks(temp.filePath("bookmark.dat").toStdString(), std::nullopt);
  auto& personal = marks.list(kes::userdata::BM_PERSONAL);
  personal.push_back({"E11.9", "Check the record for complications before settling on E11.9", "Diabetes"});
  personal.push_back({"I10", "Essential hypertension; see also the hypertension table in the index", "Cardiology"});
  personal.push_back({"99213", "Established patient, low complexity", "Office visits"});
  QDir().mkpath(temp.filePath("notes"));
  // The description callback gives every code the same text, so notes can be added without any
  // store.
  kes::userdata::StickyNotePair notes(temp.filePath("notes").toStdString(), "",
                                      [](const PackedCode&) { return std::string("Description"); });
  notes.personal().addNoteToCode("E11.9", "Audit 2024", "Ask for the A1c value.\nQuery the physician when missing.",
                                 "NONE");
  notes.personal().addNoteToCode("I10", "Coding tip", "Use an additional code for tobacco use.", "NONE");

  kes::search::MResultTree results;
  PrintContext context;
  context.bookmarks = &marks;
  context.notes = &notes;
  if (haveData) {
    context.code = PackedCode::FromText("E11.9");
    // Selecting the code in the index is what makes TabularLineCount answer for it.
    g_index->SelectTabular(context.code);
    context.listingHasLines = g_index->TabularLineCount() > 0;
    context.searchText = "diabetes mellitus";
    // The query is upper-cased and normalised before the word search, and the lines the search
    // finds become the result tree that the context then points at.
    std::string query = kes::search::normalizeQuery(kes::search::toUpper(context.searchText));
    std::vector<std::string> lines;
    kes::search::DoSearchResults words;
    words.search(31, query, lines, 1000);
    results.setResults(lines);
    // The context keeps a pointer into results, which must outlive every print below.
    context.resultTree = &results.tree();
    context.hasIndexResults = true;
  }

  bool ok = true;
  MPrint view;
  MPrintDlg dialog(nullptr, view, context);
  dialog.box(332)->setChecked(context.listingHasLines);
  dialog.box(334)->setChecked(true);
  // The call comes before "&& ok" so every screenshot is still taken after an earlier failure; ok
  // only records that one failed.
  ok = kes::test::saveScreenshot(dialog, "print_report_dialog") && ok;

  // A non-empty port or file makes the window show its optional port-or-file label.
  PrintStatusDialog status(nullptr, "PDF file", "report.pdf");
  status.setReport("Code Detail - E11.9");
  status.setPage(2);
  ok = kes::test::saveScreenshot(status, "print_status") && ok;

  const std::pair<const char*, int> reports[] = {
      {"print_code_detail", RB_CODE_DETAIL},       {"print_tabular_results", RB_TABULAR_RESULTS},
      {"print_index_listing", RB_INDEX_LISTING},   {"print_bookmarks", RB_BOOKMARKS},
      {"print_sticky_note", RB_STICKY_NOTE},       {"print_all_sticky_notes", RB_ALL_STICKY_NOTES},
  };
  for (const auto& [name, bit] : reports) {
    // Without data only the bookmarks and all-sticky-notes pages are made, from the invented user
    // data alone.
    if (!haveData && (bit & (RB_CODE_DETAIL | RB_TABULAR_RESULTS | RB_INDEX_LISTING | RB_STICKY_NOTE))) continue;
    ok = savePage(name, reportSources(bit, context), temp) && ok;
  }

  // The reports of the coding edits and reference records, for sample codes that have them.
  if (haveData) {
    CCI cci;
    // CCI data is loaded once, for its own data set, and shared by all the code reports.
    cci.loadData(cci.dataSetId());
    PrimaryPxMap primaryProcedures;
    const std::tuple<const char*, const char*, int> codeReports[] = {
        {"print_notes_cpt", "11001", RB_NOTES},
        {"print_notes_icd9", "250.00", RB_NOTES},
        {"print_notes_icd10", "E11.9", RB_NOTES},
        {"print_notes_hcpcs", "J1100", RB_NOTES},
        {"print_cpt_assistant", "99201", RB_CPT_ASSISTANT},
        {"print_coding_clinic", "250.00", RB_AHA_REFERENCES},
        {"print_annotations_icd9", "401.9", RB_ANNOTATIONS},
        {"print_lay_description", "99201", RB_ANNOTATIONS},
        {"print_modifiers", "99201", RB_MODIFIERS},
        {"print_cci", "11000", RB_CCI},
        {"print_crosscodes_cpt", "99201", RB_CROSSCODES},
        {"print_crosscodes_hcpcs", "J1100", RB_CROSSCODES},
        {"print_crosscodes_icd9", "45.13", RB_CROSSCODES},
        {"print_drg", "250.00", RB_DRG},
        {"print_cms_policies", "99201", RB_CMS_REFERENCES},
    };
    for (const auto& [name, codeText, bit] : codeReports) {
      // A fresh context per code, so the bookmarks, notes and search results of the first context
      // do not reach these reports; the index selection is redone each time because SelectTabular
      // changes g_index for every later call.
      PrintContext code;
      code.code = PackedCode::FromText(codeText);
      g_index->SelectTabular(code.code);
      code.listingHasLines = g_index->TabularLineCount() > 0;
      code.cci = &cci;
      code.primaryProcedures = &primaryProcedures;
      ok = savePage(name, reportSources(bit, code), temp) && ok;
    }
  }

  g_index = nullptr;
  g_codeSeq = nullptr;
  // Exit status 1 when any screenshot or page failed.
  return ok ? 0 : 1;
}
