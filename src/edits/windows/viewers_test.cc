// The viewers driven as a user would: open on a code with data, pick a code, check what the
// lookup window is asked to show.
#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "edits/cci.h"
#include "edits/code_notes.h"
#include "edits/testing/world_test.h"
#include "edits/windows/annotation_dialog.h"
#include "edits/windows/cci_sheet.h"
#include "edits/windows/crosscode_sheet.h"
#include "edits/windows/drg_sheet.h"
#include "edits/windows/mapping_sheet.h"
#include "edits/windows/modifiers_window.h"
#include "edits/windows/notes_sheet.h"
#include "edits/windows/policy_sheet.h"
#include "recording_sink.h"
#include "settings/ini.h"
#include "temp_dir.h"

namespace {

using kes::edits::PrimaryPxEntry;
using kes::edits::testing::code;
using kes::edits::testing::described;
using namespace kes::edits::ui;

// Builds a DRG record: the number goes in bytes 0 and 1, low byte first (637 gives 0x7D then
// 0x02), the title is copied from byte 2 without its terminator, and the MDC goes in bytes 142 and
// 143, so -1 stores 0xFF in both.
kes::store::DrgNode drg(int number, const char* title, int mdc) {
  kes::store::DrgNode node;
  node.record[0] = static_cast<uint8_t>(number & 0xFF);
  node.record[1] = static_cast<uint8_t>(number >> 8);
  std::memcpy(node.record.data() + 2, title, std::strlen(title));
  node.record[142] = static_cast<uint8_t>(mdc & 0xFF);
  node.record[143] = static_cast<uint8_t>((mdc >> 8) & 0xFF);
  return node;
}

class ViewersTest : public kes::edits::testing::WorldTest {
 protected:
  // One store serves every test: 99201 with crosscodes in two groups, two CPT modifiers, three
  // policies and a lay text; add-on 11001 with one guideline; J1100 with one modifier; 250.00 with
  // three DRGs; and E11.9# mapped to two ICD-9 codes, with its second list empty. Every code the
  // tests expect to see gets a description.
  ViewersTest() {
    auto visit = described("99201", "Office visit new");
    visit.crosscodes.resize(1);
    visit.crosscodes[0].groups[0] = {code("250.00"), code("174.9")};
    visit.crosscodes[0].groups[5] = {code("99212")};
    visit.modifiers = {{"-25\tSignificant service", "-57\tDecision for surgery"}};
    visit.policies = {std::string("100-04 Claims\x95text"), "100-02 Benefit \x95policy", "100-03 Coverage"};
    visit.lay = {"Lay text"};
    auto addOn = described("11001", "Debride add-on");
    addOn.guidelines = {"Report with 11000."};
    auto j1100 = described("J1100", "Injection dexamethasone");
    j1100.modifiers = {{"JW\tDiscarded"}};
    auto icd9 = described("250.00", "Diabetes");
    icd9.drgs = {drg(637, "DIABETES W MCC", 10), drg(638, "DIABETES W CC", 10), drg(1, "HEART", -1)};
    auto e119 = described("E11.9#", "Type 2 diabetes");
    e119.icd9Map = std::make_pair(std::vector<PackedCode>{code("250.02"), code("250.00")}, std::vector<PackedCode>{});
    world.writeStore({visit, addOn, j1100, icd9, e119, described("11000", "Debride"), described("11004", "Debride genitalia"),
                      described("10060", "Drainage"), described("99212", "Office visit established"),
                      described("250.02", "Diabetes uncontrolled"), described("174.9", "Breast neoplasm")});
    world.setDataVersion("CCI_0", "v25.0");
    // Three of the four pairs start with 11000, which gives the three rows of 11000's first CCI
    // page; the last pair has 11000 second.
    world.writeCci(0, {{code("11000"), code("11004"), 12, 1}, {code("11000"), code("10060"), 3, 0},
                       {code("11000"), code("99201"), 20, 9}, {code("10060"), code("11000"), 1, 1}});
    // 11001 has two primary procedures, 11000 and 10060: the two rows of its Primary Px page, in
    // this order.
    world.writePrimaryPx({{code("11001"), {PrimaryPxEntry{code("11000"), code("11000")},
                                           PrimaryPxEntry{code("10060"), code("10060")}}}});
  }
};

QStringList captions(const QTabWidget& tabs) {
  QStringList out;
  for (int i = 0; i < tabs.count(); ++i) out << tabs.tabText(i);
  return out;
}

// Mnemonics only work in the active window.
void showActive(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A mnemonic clicks its button after a short animation.
void pressMnemonic(QWidget& window, Qt::Key key, QSignalSpy& spy) {
  // Waits at most about a second (100 waits of 10 ms) for the spy to grow. It returns either way,
  // so the caller's count check is what reports a press that did nothing.
  const qsizetype before = spy.count();
  QTest::keyClick(&window, key, Qt::AltModifier);
  for (int i = 0; i < 100 && spy.count() == before; ++i) QTest::qWait(10);
}

void doubleClickRow(QAbstractItemView& view, int row) {
  // Clicks first so that the row becomes current, then double-clicks at the centre of that row's
  // first column.
  const QPoint at = view.visualRect(view.model()->index(row, 0)).center();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

TEST_F(ViewersTest, CciSheetFindsSelectsAndSendsTheCode) {
  CCI cci;
  cci.loadData(0);
  CciSheet sheet(cci, code("11000"));
  showActive(sheet);
  // The three 11000 pairs list 10060, 11004 and 99201, in that order; nothing is selected yet, so
  // Select starts disabled.
  EXPECT_EQ(sheet.windowTitle(), "CCI For 11000");
  EXPECT_EQ(captions(*sheet.tabs()), (QStringList{"Column2", "Column1"}));
  CciPage* page = sheet.page(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->list()->model()->rowCount(), 3);
  EXPECT_EQ(page->description()->text(), "Drainage");  // the first row's, before any choice
  EXPECT_FALSE(sheet.selectButton()->isEnabled());

  QSignalSpy shown(&sheet, &ViewerSheet::showCodeTextRequested);
  // Typing in the find box selects the first row whose code begins with the text: "110" picks
  // 11004, which enables Select.
  QTest::keyClicks(page->findBox(), "110");
  EXPECT_EQ(page->selectedCode(), "11004");
  EXPECT_EQ(page->description()->text(), "Debride genitalia");
  EXPECT_TRUE(sheet.selectButton()->isEnabled());

  doubleClickRow(*page->list(), 0);  // a double click sends at once and keeps the sheet open
  ASSERT_EQ(shown.count(), 1);
  EXPECT_EQ(shown.at(0).at(0).toString(), "10060");
  EXPECT_TRUE(sheet.isVisible());

  // End moves to the last row, 99201. Alt+S then acts as Select, which sends that code and accepts
  // the dialog.
  QTest::keyClick(page->list(), Qt::Key_End);
  EXPECT_EQ(page->selectedCode(), "99201");
  pressMnemonic(sheet, Qt::Key_S, shown);
  ASSERT_EQ(shown.count(), 2);
  EXPECT_EQ(shown.at(1).at(0).toString(), "99201");
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(ViewersTest, CciListSortsByAnyColumnAndKeepsTheSelection) {
  CCI cci;
  cci.loadData(0);
  CciSheet sheet(cci, code("11000"));
  CciPage* page = sheet.page(0);
  // "99" selects 99201 before the sort, so the last check shows that the selection followed its
  // row to its new place.
  QTest::keyClicks(page->findBox(), "99");
  page->list()->sortByColumn(1, Qt::AscendingOrder);
  const QAbstractItemModel* model = page->list()->model();
  // Column 1 sorts as text, so "Mutually Exclusive Procedures" comes first and "Unknown Reason"
  // last.
  EXPECT_EQ(model->index(0, 1).data().toString(), "Mutually Exclusive Procedures");
  EXPECT_EQ(model->index(2, 1).data().toString(), "Unknown Reason");
  EXPECT_EQ(model->index(2, 2).data().toString(), "Not Allowed");
  EXPECT_EQ(page->selectedCode(), "99201");
}

TEST_F(ViewersTest, CciSheetRemembersItsPage) {
  CCI cci;
  cci.loadData(0);
  {
    CciSheet sheet(cci, code("10060"));
    EXPECT_EQ(captions(*sheet.tabs()), (QStringList{"Column2", "Column1"}));
    // The page chosen here is saved when the sheet closes, and a new sheet for the same code
    // starts on it.
    sheet.tabs()->setCurrentIndex(1);
    sheet.reject();
  }
  EXPECT_EQ(readUserInt("ACTIVEPAGES", "CPTUNBUNDLES", 0, ""), 1);
  CciSheet again(cci, code("10060"));
  EXPECT_EQ(again.tabs()->currentIndex(), 1);
}

TEST_F(ViewersTest, CptCrosscodesSelectFollowsTheActivePage) {
  CrosscodeSheet sheet(CrosscodeBook::Cpt, code("99201"));
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), "CPT Crosscodes - 99201");
  EXPECT_EQ(captions(*sheet.tabs()), (QStringList{"ICD-9 Vol. 1", "Medicine Codes"}));
  EXPECT_EQ(sheet.list(0)->model()->index(0, 0).data().toString(), "174.9 Breast neoplasm");
  QSignalSpy shown(&sheet, &ViewerSheet::showCodeTextRequested);

  QTest::keyClick(sheet.list(0), Qt::Key_Down);
  // Select follows the current page: it is enabled after a line is chosen on page 0, and disabled
  // on page 1 until a line is chosen there too.
  EXPECT_TRUE(sheet.selectButton()->isEnabled());
  sheet.tabs()->setCurrentIndex(1);
  EXPECT_FALSE(sheet.selectButton()->isEnabled()) << "a page without a selected line";
  QTest::keyClick(sheet.list(1), Qt::Key_Down);
  EXPECT_EQ(sheet.selectedCrosscode(), "99212");
  sheet.tabs()->setCurrentIndex(0);
  // Back on page 0, the chosen code is again page 0's current line.
  EXPECT_EQ(sheet.selectedCrosscode(), sheet.list(0)->currentIndex().data(Qt::UserRole).toString());

  doubleClickRow(*sheet.list(0), 1);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_TRUE(sheet.isVisible());
  // Select sends the chosen code and closes the sheet, which saves page 0 as the active page.
  QTest::mouseClick(sheet.selectButton(), Qt::LeftButton);
  ASSERT_EQ(shown.count(), 2);
  EXPECT_EQ(shown.at(1).at(0).toString(), sheet.selectedCrosscode());
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(readUserInt("ACTIVEPAGES", "SURGICALCROSSCODES", -1, ""), 0);
}

TEST_F(ViewersTest, OpenFunctionsRunModallyAndHandTheCodeOver) {
  QString received;
  ViewerRequests requests{[&](const QString& c) { received = c; }, {}};
  // The timer fires inside exec's modal loop, where the sheet is the active modal widget; Return
  // on the first row acts as Select.
  QTimer::singleShot(0, [] {
    auto* sheet = qobject_cast<CrosscodeSheet*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    QListView* list = sheet->list(0);
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    if (sheet->isVisible()) sheet->reject();  // never leave the test waiting
  });
  openCrosscodeSheet(nullptr, code("99201"), requests);
  EXPECT_EQ(received, "174.9");

  // A code with no crosscode book is refused, and a single message reaches the sink.
  openCrosscodeSheet(nullptr, code("E11.9#"), requests);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Invalid code type in MBaseDialog::OnXCodes()"});
}

TEST_F(ViewersTest, DrgSheetHasAPagePerDrg) {
  DrgSheet sheet(code("250.00"));
  EXPECT_EQ(sheet.windowTitle(), "DRG Crosscodes - 250.00");
  // One tab per DRG, captioned by its number, in store order. The record stored with MDC -1 shows
  // "MDC PRE", and the Select button reads OK.
  EXPECT_EQ(captions(*sheet.tabs()), (QStringList{"637", "638", "1"}));
  QStringList labels;
  for (auto* label : sheet.tabs()->widget(2)->findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains("DRG 1 - Medical"));
  EXPECT_TRUE(labels.contains("MDC PRE"));
  EXPECT_EQ(sheet.selectButton()->text(), "OK");
}

TEST_F(ViewersTest, ModifierWindowsAreReusedPerBook) {
  QWidget owner;
  // Modifier windows are modeless, and there is one per code book. A second CPT code reuses and
  // retitles the CPT window, and its list empties because 11000 has no modifiers. An HCPCS code
  // gets a window of its own. Escape hides a window and reports its window number. An ICD-9 code
  // gets no window, only a message.
  ModifierWindows windows(&owner, {});
  ModifiersWindow* cpt = windows.show(code("99201"));
  ASSERT_NE(cpt, nullptr);
  EXPECT_EQ(cpt->windowTitle(), "CPT Modifiers - 99201");
  EXPECT_FALSE(cpt->isModal());
  ASSERT_EQ(cpt->list()->model()->rowCount(), 2);
  EXPECT_EQ(cpt->list()->model()->index(0, 0).data().toString(), "25");
  EXPECT_EQ(windows.show(code("11000")), cpt);
  EXPECT_EQ(cpt->windowTitle(), "CPT Modifiers - 11000");
  EXPECT_EQ(cpt->list()->model()->rowCount(), 0);
  ModifiersWindow* hcpcs = windows.show(code("J1100"));
  EXPECT_NE(hcpcs, cpt);
  EXPECT_EQ(hcpcs->list()->model()->index(0, 1).data().toString(), "Discarded");
  QSignalSpy closed(cpt, &ModifiersWindow::windowClosed);
  QTest::keyClick(cpt, Qt::Key_Escape);
  EXPECT_FALSE(cpt->isVisible());
  ASSERT_EQ(closed.count(), 1);
  EXPECT_EQ(closed.at(0).at(0).toInt(), 33001);
  EXPECT_EQ(windows.show(code("250.00")), nullptr);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Invalid code type in MBaseDialog::OnModifier()"});
}

TEST_F(ViewersTest, NotesSheetButtonsFollowThePrimaryProcedurePage) {
  CodeNotes notes;
  NotesSheet sheet(notes, code("11001"), false);
  sheet.show();
  // The guideline of 11001 becomes a Section Notes page ahead of its Primary Px page.
  EXPECT_EQ(captions(*sheet.tabs()), (QStringList{"Section Notes", "Primary Px"}));
  // On a notes page Select is hidden and Cancel reads OK; on the Primary Px page the buttons read
  // Select and Cancel again, and Select stays disabled until a row is chosen.
  EXPECT_FALSE(sheet.selectButton()->isVisible());
  EXPECT_EQ(sheet.cancelButton()->text(), "&OK");
  EXPECT_EQ(sheet.tabs()->widget(0)->findChild<QPlainTextEdit*>()->toPlainText(), "Report with 11000.");
  sheet.tabs()->setCurrentIndex(1);
  EXPECT_TRUE(sheet.selectButton()->isVisible());
  EXPECT_EQ(sheet.selectButton()->text(), "&Select");
  EXPECT_EQ(sheet.cancelButton()->text(), "&Cancel");
  EXPECT_FALSE(sheet.selectButton()->isEnabled());
  ASSERT_EQ(sheet.primaryList()->model()->rowCount(), 2);
  QTest::keyClick(sheet.primaryList(), Qt::Key_Down);
  EXPECT_TRUE(sheet.selectButton()->isEnabled());
}

TEST_F(ViewersTest, NotesSheetOpenedOnThePrimaryPageHandsTheChoiceOver) {
  CodeNotes notes;
  QString received;
  QTimer::singleShot(0, [] {
    auto* sheet = qobject_cast<NotesSheet*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tabs()->tabText(sheet->tabs()->currentIndex()), "Primary Px");
    QListView* list = sheet->primaryList();
    // Picks the second primary procedure, 10060, and presses Select inside the modal loop;
    // openNotesSheet then returns 1 and passes the code to showCodeText.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::mouseClick(sheet->selectButton(), Qt::LeftButton);
    if (sheet->isVisible()) sheet->reject();  // never leave the test waiting
  });
  EXPECT_EQ(openNotesSheet(nullptr, notes, code("11001"), true, {[&](const QString& c) { received = c; }, {}}), 1);
  EXPECT_EQ(received, "10060");
  EXPECT_EQ(openNotesSheet(nullptr, notes, code("J1100"), false, {}), 0) << "nothing to show, no window";
}

TEST_F(ViewersTest, AnnotationDialogKeepsItsSize) {
  {
    // Destroying the dialog saves its width, and a new dialog for the same code starts at that
    // width.
    AnnotationDialog dialog(kes::edits::annotationFor(code("99201")));
    EXPECT_EQ(dialog.windowTitle(), "CPT Lay Descriptions - 99201");
    EXPECT_EQ(dialog.text()->toPlainText(), "Lay text");
    dialog.resize(600, 450);
  }
  EXPECT_EQ(readUserInt("bb", "CX", 0, ""), 600);
  AnnotationDialog again(kes::edits::annotationFor(code("99201")));
  EXPECT_EQ(again.width(), 600);
}

TEST_F(ViewersTest, PolicySheetHasAPagePerPolicy) {
  PolicySheet sheet(code("99201"));
  EXPECT_EQ(sheet.windowTitle(), "CMS Pub-100 References - 99201");
  // Each policy's caption is the reference it starts with, and its page shows the text that
  // follows.
  EXPECT_EQ(captions(*sheet.tabs()), (QStringList{"100-04", "100-02", "100-03"}));
  EXPECT_EQ(sheet.tabs()->widget(0)->findChild<QPlainTextEdit*>()->toPlainText(), "Claims text");
  EXPECT_EQ(sheet.tabs()->widget(1)->findChild<QPlainTextEdit*>()->toPlainText(), "Benefit policy");
  // isVisibleTo, because the sheet is never shown, so isVisible would be false for every button.
  EXPECT_FALSE(sheet.selectButton()->isVisibleTo(&sheet));
  EXPECT_EQ(sheet.cancelButton()->text(), "&OK");
  QSignalSpy closed(&sheet, &PolicySheet::windowClosed);
  // reject finishes the dialog, so the sheet reports its window number.
  sheet.reject();
  ASSERT_EQ(closed.count(), 1);
  EXPECT_EQ(closed.at(0).at(0).toInt(), 33007);
}

TEST_F(ViewersTest, MappingSheetMapsAGemRowAndNotTheEmptyRow) {
  MappingSheet sheet(code("E11.9#"));
  showActive(sheet);
  // The title shows the code without its trailing #.
  EXPECT_EQ(sheet.windowTitle(), "ICD-10-CM to ICD-9-CM - E11.9");
  EXPECT_EQ(captions(*sheet.tabs()), (QStringList{"GEM", "VELMO"}));
  EXPECT_FALSE(sheet.mapButton()->isEnabled());
  EXPECT_EQ(sheet.list(0)->model()->index(0, 0).data().toString(), "250.00");
  sheet.tabs()->setCurrentIndex(1);
  QTest::keyClick(sheet.list(1), Qt::Key_Down);
  // The VELMO page's only row is a placeholder line with no code, so choosing it leaves Map
  // disabled.
  EXPECT_EQ(sheet.list(1)->model()->index(0, 1).data().toString(), "No Velmo Mapping Available");
  EXPECT_FALSE(sheet.mapButton()->isEnabled());
  sheet.tabs()->setCurrentIndex(0);
  // Choosing a GEM row enables Map, and Alt+M sends its code together with its description, then
  // saves the GEM page as the active page.
  QTest::keyClick(sheet.list(0), Qt::Key_Down);
  ASSERT_TRUE(sheet.mapButton()->isEnabled());
  QSignalSpy mapped(&sheet, &MappingSheet::mappedCodeChosen);
  pressMnemonic(sheet, Qt::Key_M, mapped);
  ASSERT_EQ(mapped.count(), 1);
  EXPECT_EQ(mapped.at(0).at(0).toString(), "250.00 - Diabetes");
  EXPECT_EQ(readUserInt("ACTIVEPAGES", "ICD10I9MAPPINGCODES", -1, ""), 0);
}

TEST_F(ViewersTest, EveryControlCanBeReachedAndIsNamed) {
  CCI cci;
  cci.loadData(0);
  CodeNotes notes;
  std::vector<std::unique_ptr<QWidget>> windows;
  windows.emplace_back(new CciSheet(cci, code("10060")));
  windows.emplace_back(new CrosscodeSheet(CrosscodeBook::Cpt, code("99201")));
  windows.emplace_back(new DrgSheet(code("250.00")));
  windows.emplace_back(new NotesSheet(notes, code("11001"), false));
  windows.emplace_back(new PolicySheet(code("99201")));
  windows.emplace_back(new MappingSheet(code("E11.9#")));
  windows.emplace_back(new AnnotationDialog(kes::edits::annotationFor(code("99201"))));
  auto* modifiers = new ModifiersWindow;
  modifiers->showCode(code("99201"));
  windows.emplace_back(modifiers);
  for (const auto& window : windows) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
      // Every control that takes Tab focus must have an accessible name; widgets whose parent is
      // an item view, such as its viewport, are skipped.
      if (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractItemView*>(w->parentWidget())) continue;
      EXPECT_FALSE(w->accessibleName().isEmpty())
          << window->windowTitle().toStdString() << ": " << w->metaObject()->className();
    }
  }
}

}  // namespace
