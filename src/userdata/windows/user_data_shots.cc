// Screenshots of the bookmark and sticky-note windows, over a small invented user folder.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>

#include "qt_app_env.h"
#include "screenshot.h"
#include "settings/process_state.h"
#include "temp_dir.h"
#include "userdata/bookmark_categories.h"
#include "userdata/user_stores.h"
#include "userdata/windows/add_code_dialog.h"
#include "userdata/windows/bookmark_edit_dialog.h"
#include "userdata/windows/bookmark_page_widget.h"
#include "userdata/windows/bookmarks_window.h"
#include "userdata/windows/code_type_filter.h"
#include "userdata/windows/sticky_note_window.h"
#include "userdata/windows/sticky_notes_window.h"

namespace {

using namespace kes::userdata;

// These are the descriptions the screenshots' lookup returns. Any other code gets a fixed
// placeholder, so the description column is never empty.
const std::pair<const char*, const char*> kDescriptions[] = {
    {"99213", "Office or other outpatient visit, established patient, low complexity"},
    {"99214", "Office or other outpatient visit, established patient, moderate complexity"},
    {"E11.9", "Type 2 diabetes mellitus without complications"},
    {"E11.621", "Type 2 diabetes mellitus with foot ulcer"},
    {"250.00", "Diabetes mellitus without mention of complication, type II"},
    {"J1100", "Injection, dexamethasone sodium phosphate, 1 mg"},
    {"81.51", "Total hip replacement"},
    {"S72.001A", "Fracture of unspecified part of neck of right femur, initial encounter"}};

// Each table entry is packed and compared with the packed code, so any text that packs to the same
// code also matches.
std::string describe(const PackedCode& code) {
  for (const auto& [text, description] : kDescriptions)
    if (PackedCode::FromText(text) == code) return description;
  return "<No description available>";
}

// Personal files go under SINGLEUSER and global ones under Admin. 99213 is bookmarked in both, so
// a code can appear in both lists.
void writeUserFiles(const kes::test::TempDir& dir) {
  dir.write("userdata/SINGLEUSER/bookmark.dat",
            encodeBookmarks({{"99213", "Follow-up visit, 15 minutes", "E/M"},
                             {"99214", "Follow-up visit, 25 minutes\nwith a new problem", "E/M"},
                             {"E11.621", "Diabetic foot ulcer clinic", "Diabetes"},
                             {"250.00", "Diabetes, old claims before October 2015", "Diabetes"},
                             {"J1100", "Dexamethasone per mg, count the units", "Injections"},
                             {"81.51", "Hip replacement, inpatient", "Orthopedics"}}));
  dir.write("userdata/Admin/bookmark.dat",
            encodeBookmarks({{"99213", "Clinic standard visit", "Clinic policy"},
                             {"S72.001A", "Hip fracture, first visit", "Orthopedics"}}));
  // Each map line is a code, "=" and comma-separated note ids; 99213 points at notes 1 and 3, so
  // it has several personal notes. Each master line is id^date^name^text.
  dir.write("userdata/SINGLEUSER/stickynotesmap.dat",
            "99213=1,3\r\n99214=1\r\nE11.621=2\r\nJ1100=4\r\n");
  dir.write("userdata/SINGLEUSER/stickynotesmaster.dat",
            "1^03/04/2024^Modifier 25^Payer X wants modifier 25 with a same-day procedure.\r\n"
            "2^03/11/2024^Wound size^Document the ulcer depth and size\x1f" "at every visit.\r\n"
            "3^04/02/2024^Time^Record the total time spent on the date of the encounter.\r\n"
            "4^04/20/2024^Units^Bill one unit per milligram.\r\n");
  // The global store has one note, 7, on S72.001A, a code with no personal note.
  dir.write("userdata/Admin/stickynotesmap.dat", "S72.001A=7\r\n");
  dir.write("userdata/Admin/stickynotesmaster.dat",
            "7^01/15/2024^Hip fractures^Send the operative report with the claim.\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  kes::test::prepareQtEnvironment();
  QApplication app(argc, argv);
  kes::test::TempDir dir;
  // The process state is pointed at the temporary folder before the files are written. Setting
  // networkInstall true makes the windows show a global page.
  kes::initProcessState(dir.path().string());
  kes::state().networkInstall = true;
  writeUserFiles(dir);
  // The stores are opened only after the files exist, and describe fills the description column.
  std::unique_ptr<UserStores> stores = openUserStores(false, true, describe);
  bool ok = true;

  {
    // Each window lives in its own block, so it is destroyed before the next one is built.
    BookmarksWindow window(stores->bookmarks, true, PackedCode::FromText("E11.621"));
    ok &= kes::test::saveScreenshot(window, "bookmarks-personal");
    // The same window is shot on the global tab, then back on the personal tab.
    window.tabs().setCurrentIndex(1);
    ok &= kes::test::saveScreenshot(window, "bookmarks-global");
    window.tabs().setCurrentIndex(0);
    // For the filtered shot, one code type is unticked on page 0 and the second remaining row is
    // selected.
    window.page(0).filter().box(CT_CPT)->setChecked(false);
    window.page(0).list().setCurrentIndex(window.page(0).list().model()->index(1, 0));
    ok &= kes::test::saveScreenshot(window, "bookmarks-filtered");
  }
  {
    BookmarkEditDialog edit({"Personal Bookmark", "99214",
                             "Follow-up visit, 25 minutes\nwith a new problem", "E/M"});
    ok &= kes::test::saveScreenshot(edit, "bookmark-edit");
  }
  {
    AddCodeDialog add("E11.621", "E11.621 Type 2 diabetes mellitus with foot ulcer");
    add.bookmarks().setChecked(true);
    ok &= kes::test::saveScreenshot(add, "add-code");
  }
  {
    // Page 0 opens with 99213 selected; 99213 has two personal notes.
    StickyNotesWindow window(stores->notes, true, 0, "99213");
    ok &= kes::test::saveScreenshot(window, "sticky-notes");
  }
  {
    StickyNoteWindow note(stores->notes.personal(), "99213", "1", false);
    // Typed codes are left unassigned, so the entry box shows text in the shot.
    note.enterCodes().setPlainText("99215, G0463");
    ok &= kes::test::saveScreenshot(note, "sticky-note");
  }
  {
    // Global note 7 opens from the global store, so it is shown read-only.
    StickyNoteWindow note(*stores->notes.global(), "S72.001A", "7", false);
    ok &= kes::test::saveScreenshot(note, "sticky-note-global");
  }
  // The process exits with 1 when any screenshot failed to save.
  return ok ? 0 : 1;
}
