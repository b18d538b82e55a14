// Screenshots of every viewer over the compiled data (its invented samples).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTabWidget>
#include <memory>

#include "codes/code_seq.h"
#include "edits/cci.h"
#include "edits/code_notes.h"
#include "edits/windows/annotation_dialog.h"
#include "edits/windows/cci_sheet.h"
#include "edits/windows/crosscode_sheet.h"
#include "edits/windows/drg_sheet.h"
#include "edits/windows/mapping_sheet.h"
#include "edits/windows/modifiers_window.h"
#include "edits/windows/notes_sheet.h"
#include "edits/windows/policy_sheet.h"
#include "qt_app_env.h"
#include "screenshot.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "ui/qt_message_sink.h"

using namespace kes::edits::ui;

namespace {

// ICD-10-CM samples need their code type given; the other samples are read by FromText alone.
PackedCode icd10(const char* text) { return PackedCode::FromTextAs(text, CT_ICD10CM); }

// When the window has a tab widget, it first shows page `page`, so one sheet can give several
// shots; windows without tabs ignore the argument. Returns whether the save succeeded.
bool shoot(QWidget& window, const char* name, int page = 0) {
  if (auto* tabs = window.findChild<QTabWidget*>()) tabs->setCurrentIndex(page);
  return kes::test::saveScreenshot(window, name);
}

}  // namespace

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  // The compiled data of the program directory, in a scratch program directory so that the
  // windows' remembered sizes and pages land there.
  QTemporaryDir scratch;
  QFile::link(kes::test::screenshotProgDir() + "/data", scratch.filePath("data"));
  // The scratch directory, with its link and any settings the windows write, is removed when
  // `scratch` goes out of scope at the end of main.
  kes::initProcessState(scratch.path().toStdString());
  kes::ui::QtMessageSink sink;
  auto index = std::make_unique<TIndex>();
  // The viewers read the index through g_index; it is cleared before `index` frees it at the end
  // of main.
  g_index = index.get();
  CCI cci;
  cci.loadData(0);
  CodeNotes notes;

  // ok gathers every shot's result, so one failed save does not stop the later shots, but it still
  // makes the exit code 1.
  bool ok = true;
  {
    // Each window lives in its own block, so it is destroyed before the next one is built.
    CciSheet sheet(cci, PackedCode::FromText("11000"));
    ok &= shoot(sheet, "edits_cci_sheet");
  }
  {
    CrosscodeSheet sheet(CrosscodeBook::Cpt, PackedCode::FromText("99201"));
    ok &= shoot(sheet, "edits_cpt_crosscodes");
  }
  {
    CrosscodeSheet sheet(CrosscodeBook::Hcpcs, PackedCode::FromText("J1100"));
    ok &= shoot(sheet, "edits_hcpcs_crosscodes");
  }
  {
    CrosscodeSheet sheet(CrosscodeBook::Icd9Proc, PackedCode::FromText("45.13"));
    ok &= shoot(sheet, "edits_icd9_proc_crosscodes");
  }
  {
    DrgSheet sheet(PackedCode::FromText("250.00"));
    ok &= shoot(sheet, "edits_drg_sheet");
  }
  {
    ModifiersWindow window;
    window.showCode(PackedCode::FromText("99201"));
    ok &= shoot(window, "edits_cpt_modifiers");
  }
  {
    // The same sheet gives two shots: its first page, and the page at index 2.
    NotesSheet sheet(notes, PackedCode::FromText("99201"), false);
    ok &= shoot(sheet, "edits_cpt_notes");
    ok &= shoot(sheet, "edits_cpt_notes_references", 2);
  }
  {
    NotesSheet sheet(notes, PackedCode::FromText("11001"), true);
    // The sheet opens on its primary-procedure page, so the shot keeps whichever page is current.
    ok &= shoot(sheet, "edits_cpt_notes_primary", sheet.tabs()->currentIndex());
  }
  {
    NotesSheet sheet(notes, icd10("E11.9"), false);
    ok &= shoot(sheet, "edits_icd10_notes", 1);
  }
  {
    NotesSheet sheet(notes, PackedCode::FromText("250.00"), false);
    // The last tab, whatever the number of tabs.
    ok &= shoot(sheet, "edits_icd9_notes_references", sheet.tabs()->count() - 1);
  }
  {
    AnnotationDialog dialog(kes::edits::annotationFor(PackedCode::FromText("401.9")));
    ok &= shoot(dialog, "edits_icd9_annotations");
  }
  {
    PolicySheet sheet(PackedCode::FromText("99201"));
    ok &= shoot(sheet, "edits_policy_sheet");
  }
  {
    MappingSheet sheet(icd10("E10.9"));
    ok &= shoot(sheet, "edits_mapping_sheet");
  }
  g_index = nullptr;
  return ok ? 0 : 1;
}
