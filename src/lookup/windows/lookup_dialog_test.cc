// The lookup window over the compiled data, driven as a coder drives it: typing, Enter, the
// questions it asks, the tree, the listing, the links and OK or Cancel.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "display/color_codes.h"
#include "display/windows/color_code_list.h"
#include "display/windows/color_code_lists_sheet.h"
#include "display/windows/deleted_codes_sheet.h"
#include "display/windows/tabular_list.h"
#include "lookup/code_history.h"
#include "lookup/windows/code_history_dialog.h"
#include "lookup/windows/lookup_demo.h"
#include "lookup/windows/lookup_dialog.h"
#include "lookup/windows/lookup_questions.h"
#include "lookup/windows/lookup_toolbar.h"
#include "lookup/windows/testing/program_env.h"
#include "recording_sink.h"
#include "search/windows/index_results_sheet.h"
#include "search/windows/narrow_sheet.h"
#include "search/windows/result_tree_view.h"
#include "search/windows/spell_check_dialog.h"
#include "ui/text_codec.h"

namespace kes::lookup {
namespace {

// What happened to the modal window the next action opened.
struct Modal {
  // Stays false when the timer found no modal window, so a title check after the action also shows
  // whether any window opened at all.
  bool seen = false;
  QString title;
};

// Acts on the next modal window, from inside its own event loop.
void whenModal(Modal& modal, std::function<void(QWidget&)> act) {
  // A zero-delay timer fires only when an event loop next runs, and the action that opens a modal
  // runs that modal's own loop, so by then the window is the active modal one. Each call handles
  // just the next modal window, so a test sets it up before the action that opens the window. When
  // nothing modal is open at that moment, act is not called and the title stays empty.
  QTimer::singleShot(0, [&modal, act] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    modal.seen = true;
    modal.title = w->windowTitle();
    act(*w);
  });
}

void closeModal(QWidget& w) {
  // Rejects only windows that are QDialogs, and a CodeSetDialog made without Cancel ignores
  // reject, so such a question stays open.
  if (auto* d = qobject_cast<QDialog*>(&w)) d->reject();
}

// The text must match exactly, mnemonic ampersand included (as with "&Index Results");
// findChildren searches every level below the window, and null comes back when no button matches.
QPushButton* buttonNamed(QWidget& w, const QString& text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

class LookupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the compiled data files every test here is skipped rather than failed.
    if (!env.ok()) GTEST_SKIP() << "no compiled data: run make data";
  }

  // Assigning the new dialog destroys the previous one, so each test may open several modes in
  // turn; processEvents delivers the events queued by show before the test acts.
  MBaseDialog& open(int mode) {
    dialog = std::make_unique<MBaseDialog>(mode);
    dialog->show();
    QApplication::processEvents();
    return *dialog;
  }
  // The edit is cleared first because keyClicks adds to whatever text is there; Return runs the
  // search, and any modal window the search opens runs inside this call.
  void type(const QString& text) {
    dialog->searchEdit().clear();
    QTest::keyClicks(&dialog->searchEdit(), text);
    QTest::keyClick(&dialog->searchEdit(), Qt::Key_Return);
    QApplication::processEvents();
  }
  // The listing's code converted from its data text to a QString, for comparing with typed codes.
  QString listedCode() const { return ui::fromData(dialog->tabularList().codeAtLine().ToText()); }
  // The first code of a data file of one code a line.
  static QString firstLineOf(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Empty when the file cannot be opened, which the caller's ASSERT then reports; trimming drops
    // the line break.
    return QString::fromLatin1(f.readLine()).trimmed();
  }

  // The program directory comes from the build; sink records each message the program shows, by
  // text and caption, for the checks below.
  testing::ProgramEnv env{QStringLiteral(KES_TEST_PROG_DIR)};
  kes::test::RecordingSink sink;
  std::unique_ptr<MBaseDialog> dialog;
};

TEST_F(LookupWindow, EachModeHasItsTitleFiltersAndToolbar) {
  struct Case {
    int mode;
    const char* title;
    int boxes;
    size_t buttons;
  };
  // Each row gives a mode, its title, how many check boxes the whole dialog has and how many tool
  // buttons its toolbar has; modes 1, 8 and 9 share a title but are separate modes.
  const Case cases[] = {{1, "ICD9 / ICD10 Diagnosis", 2, 7}, {2, "ICD-9 Procedure Search", 0, 7},
                        {3, "ICD-9 Vols. 1 & 3 Search", 2, 7}, {4, "CPT Search", 0, 9},
                        {5, "HCPCS Search", 0, 8},            {6, "Procedure Search", 3, 10},
                        {7, "ICD-9 Vol. 1 & CPT", 2, 10},     {8, "ICD9 / ICD10 Diagnosis", 2, 7},
                        {9, "ICD9 / ICD10 Diagnosis", 2, 7},  {10, "All Codes Search", 5, 10}};
  for (const auto& c : cases) {
    MBaseDialog& d = open(c.mode);
    EXPECT_EQ(d.windowTitle(), c.title) << c.mode;
    EXPECT_EQ(static_cast<int>(d.findChildren<QCheckBox*>().size()), c.boxes) << c.mode;
    EXPECT_EQ(d.toolbar().findChildren<QToolButton*>().size(), c.buttons) << c.mode;
    EXPECT_FALSE(d.okButton().isEnabled());
    EXPECT_TRUE(d.searchEdit().hasFocus());
  }
  // Mode 11 has no row above: the dialog is still built and reports the unknown type through the
  // sink.
  open(11);
  EXPECT_EQ(sink.texts().back(), "Invalid Search Dialog type.  Add case block in MBaseDialog::OnInitDialog() function.");
}

TEST_F(LookupWindow, TypedCodeIsShownAndHandedBackOnOk) {
  open(4);
  type("99201");
  EXPECT_EQ(listedCode(), "99201");
  // A typed code goes straight to the listing, so the match count stays at "0".
  EXPECT_EQ(dialog->totalMatches().text(), "0");  // no word search ran
  EXPECT_TRUE(dialog->sourceEdit().text().startsWith("99201 - "));
  ASSERT_TRUE(dialog->okButton().isEnabled());
  EXPECT_TRUE(dialog->tabularList().hasFocus());
  // A search that shows no code leaves nothing to confirm: the code shown before is gone.
  for (const char* nothingShown : {"99999", "45.13"}) {
    type(nothingShown);  // not in the CPT book; an ICD-9-CM procedure code
    EXPECT_FALSE(dialog->okButton().isEnabled()) << nothingShown;
    EXPECT_TRUE(dialog->sourceEdit().text().isEmpty()) << nothingShown;
    type("99201");
  }
  dialog->okButton().click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->chosenCode(), "99201");
  EXPECT_FALSE(dialog->chosenDescription().isEmpty());

  // In the procedure mode the CPT code is refused: the text stays selected for retyping and the
  // listing stays empty.
  open(2);
  type("99201");
  EXPECT_EQ(sink.texts().back(), "Invalid type of code for this dialog, please select another.");
  EXPECT_EQ(dialog->searchEdit().selectedText(), "99201");
  EXPECT_EQ(dialog->tabularList().model().rowCount(), 0);
}

TEST_F(LookupWindow, EmptyLongAndWhereAmITexts) {
  open(10);
  // An empty search is refused with an error caption; the next one, a single 128-character term,
  // is longer than the 24 characters a term may have.
  type("");
  EXPECT_EQ(sink.shown.back().text, "Please enter search terms before initiating a search.");
  EXPECT_EQ(sink.shown.back().caption, "Error");
  type(QString(128, 'a'));
  EXPECT_EQ(sink.shown.back().text, "Invalid search term length, please limit search to 4 terms of 24 characters each");
  // This text is answered with a message naming the program directory instead of being searched
  // for.
  type("Where Am I");
  EXPECT_EQ(sink.shown.back().text, "The current working directory is " + state().programDir);
}

TEST_F(LookupWindow, DeletedCodeOpensTheViewerOnItsRow) {
  open(8);
  Modal modal;
  QString selected;
  // Records the current tab's title and the first column of its current item, leaving the item
  // part empty when the page or item is missing.
  whenModal(modal, [&](QWidget& w) {
    auto& viewer = static_cast<kes::display::MDeletedCodePS&>(w);
    auto* page = viewer.page(viewer.tabs().currentIndex());
    selected = viewer.tabs().tabText(viewer.tabs().currentIndex()) + " " +
               (page && page->list().currentItem() ? page->list().currentItem()->text(0) : QString());
    closeModal(w);
  });
  type("E08.321");
  EXPECT_EQ(modal.title, "Deleted Codes");
  EXPECT_EQ(selected, "ICD-10-CM E08.321");
  EXPECT_EQ(dialog->tabularList().model().rowCount(), 0);
}

TEST_F(LookupWindow, SharedVCodeFollowsThePrimarySetOrAsks) {
  // The first code listed in the file of codes shared by both sets.
  const QString vCode = firstLineOf(env.path() + "/data/overlapvcodes.dat");
  ASSERT_FALSE(vCode.isEmpty());
  // With ICD-9-CM primary the code is taken as ICD-9 at once: resolvedCodeSet is 2 and the listing
  // is of volumes 1 and 2.
  open(1);  // ICD-9-CM is the primary set: no question
  type(vCode);
  EXPECT_EQ(dialog->tabularList().listing().codeType(), uint32_t(CT_ICD9_VOL12));
  EXPECT_EQ(dialog->resolvedCodeSet(), 2);

  // Mode 9 asks instead; choosing ICD-10-CM gives 8 and an ICD-10-CM listing.
  open(9);  // neither set is primary: the question, without Cancel
  Modal modal;
  bool cancelOffered = true;
  whenModal(modal, [&](QWidget& w) {
    cancelOffered = buttonNamed(w, "Cancel") != nullptr;
    static_cast<CodeSetDialog&>(w).icd10Button().click();
  });
  type(vCode);
  EXPECT_EQ(modal.title, "Overlapping Code Set");
  EXPECT_FALSE(cancelOffered);
  EXPECT_EQ(dialog->resolvedCodeSet(), 8);
  EXPECT_EQ(dialog->tabularList().listing().codeType(), uint32_t(CT_ICD10CM));
  // The answer does not narrow the mode: a code of another admitted book still shows.
  open(10);
  whenModal(modal, [&](QWidget& w) { static_cast<CodeSetDialog&>(w).icd9Button().click(); });
  type(vCode);
  type("99201");
  EXPECT_EQ(listedCode(), "99201");
}

TEST_F(LookupWindow, CodeNeedingFurtherCharactersShowsWhichInItsLegend) {
  open(8);
  // E11.62 is listed, and its legend rows must name the missing sixth character; the joined rows
  // are printed on failure.
  type("E11.62");
  EXPECT_EQ(listedCode(), "E11.62");
  QStringList legend;
  for (int i = 0; i < static_cast<int>(dialog->legend().entries().size()); ++i) legend << dialog->legend().rowText(i);
  EXPECT_TRUE(legend.contains("6th Character Required")) << legend.join(", ").toStdString();
}

TEST_F(LookupWindow, FreeTextFillsTheTreeAndTheFirstBillableResultIsChosen) {
  open(10);
  type("diabetes with foot ulcer");
  EXPECT_GT(dialog->totalMatches().text().toInt(), 0);
  // The search text is stored in upper case.
  EXPECT_EQ(dialog->lastSearchText(), "DIABETES WITH FOOT ULCER");
  // The ASSERT stops the test when no billable line could be selected.
  ASSERT_TRUE(selectFirstBillable(*dialog));
  const QString code = listedCode();
  // A diabetes code of either set, whatever the ranking puts first.
  EXPECT_TRUE(code.startsWith("E1") || code.startsWith("250.") || code.startsWith("249.")) << code.toStdString();
  // It is a result of its own or a subdivision of one, never the first code of a group whose
  // results the tree shows (E13.00 under E13 while E13.621 is the result).
  bool underALeaf = false;
  // A leaf is an item with a record and no children; the code counts when it begins with a leaf's
  // code, so E11.621 passes under a leaf E11.621 or E11.62.
  const auto& tree = dialog->resultTree().tree();
  for (const auto& item : tree.items)
    if (item.record >= 0 && item.children.empty())
      underALeaf |= code.toStdString().starts_with(dialog->resultTree().records()[size_t(item.record)].code);
  EXPECT_TRUE(underALeaf) << code.toStdString();
  // The listing's selected header must be a billable line for the current code's type.
  EXPECT_TRUE(kes::display::isBillableLine(dialog->currentCode().CodeType(), dialog->tabularList().selectedHeader()));
  dialog->okButton().click();
  EXPECT_EQ(dialog->chosenCode(), code);
  // OK puts the chosen code first in the code history.
  EXPECT_EQ(codeHistory().entries().front().codeText, code.toStdString());
}

TEST_F(LookupWindow, MisspeltWordGoesThroughTheSpellCheck) {
  open(10);
  Modal modal;
  QString query;
  // The first suggestion replaces the misspelt word, so the search runs on the corrected text:
  // lastSearchText differs from DIABETIS and equals the edit's text.
  whenModal(modal, [&](QWidget& w) {
    auto& spell = static_cast<kes::search::MSpellingDlg&>(w);
    query = spell.queryEdit().text();
    spell.suggestionList().setCurrentRow(0);
    spell.changeButton().click();
  });
  type("diabetis");
  EXPECT_EQ(modal.title, "Spell Check");
  EXPECT_EQ(query, "DIABETIS");
  EXPECT_NE(dialog->lastSearchText(), "DIABETIS");
  EXPECT_EQ(dialog->searchEdit().text().toStdString(), dialog->lastSearchText());
}

TEST_F(LookupWindow, NoResultsAndTooManyResults) {
  open(10);
  Modal modal;
  // Nonsense words give no matches, and with nothing to narrow the narrow link stays disabled.
  whenModal(modal, closeModal);  // a spelling question, if any, is left unanswered
  type("qqqxxqq zzzxqq");
  EXPECT_EQ(dialog->totalMatches().text(), "0");
  EXPECT_FALSE(dialog->narrowLink().isEnabled());
  // One common word alone is refused, and the edit is left holding it upper-cased with a trailing
  // space, ready for a second term.
  type("repair");
  EXPECT_EQ(sink.texts().back(),
            "The term REPAIR yields too many results.\r\nAn additional term is required to process the search.");
  EXPECT_EQ(dialog->searchEdit().text(), "REPAIR ");
}

// Numbers are not words of the word search, but the ICD-10-CM index has entries for "5".
TEST_F(LookupWindow, IndexOnlyHitsOfferTheIndexResults) {
  open(8);
  Modal alert, sheet;
  QStringList pages;
  // The inner whenModal is set up only while the alert is showing, so its timer fires in the next
  // loop that runs, that of the index sheet the alert's button opens.
  whenModal(alert, [&](QWidget& w) {
    whenModal(sheet, [&](QWidget& s) {
      auto& index = static_cast<kes::search::MIndexResultPS&>(s);
      for (int i = 0; i < index.tabs().count(); ++i) pages << index.tabs().tabText(i);
      closeModal(s);
    });
    buttonNamed(w, "&Index Results")->click();
  });
  type("5 5");
  EXPECT_EQ(alert.title, "Results Alert");
  // Only the ICD-10-CM index had entries, so the hit types are that one type and the sheet has a
  // single page.
  EXPECT_EQ(dialog->indexHitTypes(), uint32_t(CT_ICD10CM));
  EXPECT_EQ(sheet.title, "Index Listing");
  EXPECT_EQ(pages, QStringList{"ICD-10-CM"});
  EXPECT_TRUE(dialog->indexLink().isEnabled());
}

TEST_F(LookupWindow, TypeFilterNarrowingAndRevert) {
  open(10);
  // Codes of several books among the first thousand, HCPCS too: narrowing away the diagnoses
  // leaves some.
  type("fracture");
  // The unfiltered count, which each later step is compared with.
  const int all = dialog->totalMatches().text().toInt();
  ASSERT_GT(all, 0);
  QCheckBox* icd10 = dialog->filterBox(CT_ICD10CM);
  ASSERT_TRUE(icd10 && icd10->isEnabled());
  // Unchecking the ICD-10-CM box lowers the count and removes every record of that type from the
  // tree; checking it again brings back the full count.
  icd10->click();
  EXPECT_LT(dialog->totalMatches().text().toInt(), all);
  for (const auto& item : dialog->resultTree().tree().items)
    if (item.record >= 0) {
      EXPECT_NE(dialog->resultTree().records()[size_t(item.record)].codeType, uint32_t(CT_ICD10CM));
    }
  icd10->click();
  EXPECT_EQ(dialog->totalMatches().text().toInt(), all);

  ASSERT_TRUE(dialog->narrowLink().isEnabled());
  Modal modal;
  // The sheet's first tab is used, box 256 is clicked and the sheet is accepted, which narrows the
  // results one step.
  whenModal(modal, [](QWidget& w) {
    auto& sheet = static_cast<kes::search::NarrowPS&>(w);
    sheet.tabs().setCurrentIndex(0);
    sheet.boxOf(256)->click();  // no diagnoses
    sheet.accept();
  });
  dialog->narrowLink().click();
  EXPECT_EQ(modal.title, "Specify Code Type");
  // One narrowing gives history top 1; reverting goes back to 0, restores the full count and
  // disables the revert link, as there is nothing left to revert.
  EXPECT_EQ(dialog->resultTree().historyTop(), 1);
  EXPECT_LT(dialog->totalMatches().text().toInt(), all);
  ASSERT_TRUE(dialog->revertLink().isEnabled());
  dialog->revertLink().click();
  EXPECT_EQ(dialog->resultTree().historyTop(), 0);
  EXPECT_EQ(dialog->totalMatches().text().toInt(), all);
  EXPECT_FALSE(dialog->revertLink().isEnabled());
}

TEST_F(LookupWindow, IndexListingShowsTheIndexAndHandsBackAnEntry) {
  open(8);
  type("fracture femur");
  ASSERT_TRUE(dialog->indexLink().isEnabled());
  Modal modal;
  int pages = 0;
  PackedCode chosen;
  whenModal(modal, [&](QWidget& w) {
    auto& sheet = static_cast<kes::search::MIndexResultPS&>(w);
    pages = sheet.tabs().count();
    auto* page = sheet.page(0);
    QTreeView& tree = page->tree();
    // The first entry that leads to a code.
    for (int row = 0; row < tree.model()->rowCount(); ++row) {
      // Rows are tried in order until one leads to a valid code; the test then checks that the
      // select button shows that code in the listing.
      tree.setCurrentIndex(tree.model()->index(row, 0));
      if (page->selectedCode().IsValid()) break;
    }
    chosen = page->selectedCode();
    sheet.selectButton().click();
  });
  dialog->indexLink().click();
  EXPECT_EQ(modal.title, "Index Listing");
  EXPECT_GE(pages, 1);
  ASSERT_TRUE(chosen.IsValid());
  EXPECT_EQ(dialog->tabularList().codeAtLine(), chosen);
}

TEST_F(LookupWindow, SectionLinksStepThroughTheBookAndWrap) {
  open(8);
  type("A00");
  // Previous from the first section wraps to the last, Z99; next wraps back to A00 and then moves
  // on to A01.
  dialog->previousLink().click();
  EXPECT_EQ(dialog->tabularList().codeAtLine(0).ToText(), "Z99");
  dialog->nextLink().click();
  EXPECT_EQ(dialog->tabularList().codeAtLine(0).ToText(), "A00");
  dialog->nextLink().click();
  EXPECT_EQ(dialog->tabularList().codeAtLine(0).ToText(), "A01");
  EXPECT_EQ(listedCode(), "A01");  // the shown section's line is the current code
  EXPECT_EQ(dialog->currentCode().ToText(), "A01");
}

TEST_F(LookupWindow, ReferencePickedInTheListingIsShown) {
  open(8);
  type("E11.9");
  auto& list = dialog->tabularList();
  // A row of the category whose text refers to another code.
  int row = -1;
  // Looks for a row whose text refers to an O24 code; the signal is then emitted by hand rather
  // than through a click.
  for (int r = 0; r < list.model().rowCount() && row < 0; ++r)
    if (list.listing().rows()[size_t(r)].text.find("(O24") != std::string::npos) row = r;
  ASSERT_GE(row, 0);
  emit list.codeReferencePicked("O24.4");  // the pick itself is tested with the listing
  // Only the first five characters are compared with the picked reference.
  EXPECT_EQ(listedCode().left(5), "O24.4");
}

TEST_F(LookupWindow, CopyLegendAndColourCodeLists) {
  open(10);
  type("E11.621");
  dialog->tabularList().setFocus();
  // Ctrl+C in the listing copies the code, a tab and its description.
  QTest::keyClick(&dialog->tabularList(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("E11.621\tType 2 diabetes mellitus with foot ulcer"));

  // The legend button opens a modal legend titled for the ICD-10-CM book.
  QToolButton* legend = dialog->toolbar().button(ToolbarButton::Legend);
  ASSERT_TRUE(legend->isEnabled());
  Modal modal;
  whenModal(modal, closeModal);
  legend->click();
  EXPECT_EQ(modal.title, "ICD-10-CM Color Coding Legend");

  std::unique_ptr<kes::display::ColorCodeListsSheet> sheet(
      kes::display::ColorCodeListsSheet::create(kes::display::ColorBook::Icd10, dialog.get()));
  ASSERT_TRUE(sheet);
  // Links the sheet's request to the dialog, as the toolbar would; the first word of the first row
  // is its code, found and then handed back with the select button.
  QObject::connect(sheet.get(), &kes::display::ColorCodeListsSheet::showCodeTextRequested, dialog.get(),
                   &MBaseDialog::showCodeText);
  auto* page = sheet->page(0);
  ASSERT_TRUE(page && page->rowCount() > 0);
  const QString first = page->rowText(0).section(' ', 0, 0);
  page->find(first);
  sheet->selectButton().click();
  EXPECT_EQ(listedCode(), first);
}

TEST_F(LookupWindow, HistoryListsCodesNewestFirstAndShowsTheChosenOne) {
  // The history is cleared so that only the two codes searched below are listed.
  codeHistory().clear();
  open(10);
  type("E11.9");
  type("99201");
  ASSERT_TRUE(dialog->commandButton(Command::History)->isEnabled());
  Modal modal;
  QStringList rows;
  whenModal(modal, [&](QWidget& w) {
    auto& history = static_cast<CodeHistoryDialog&>(w);
    for (int i = 0; i < history.list().count(); ++i) rows << history.list().item(i)->text();
    // OK stays disabled until a row is chosen; row 1 is the older entry, E11.9, because the newest
    // is listed first.
    EXPECT_FALSE(history.okButton().isEnabled());
    history.list().setCurrentRow(1);
    history.okButton().click();
  });
  dialog->commandButton(Command::History)->click();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith("99201   "));
  EXPECT_TRUE(rows[1].startsWith("E11.9   "));
  EXPECT_EQ(listedCode(), "E11.9");
}

TEST_F(LookupWindow, InitialTextMappedCodeAndCancel) {
  // Made directly rather than with open, so the initial text is set before show and searched for
  // when the window opens.
  dialog = std::make_unique<MBaseDialog>(9);
  dialog->setInitialText("E11.9");
  dialog->show();
  QApplication::processEvents();
  EXPECT_EQ(listedCode(), "E11.9");
  // The text is split at " - " into the mapped code and its description, both handed back after
  // OK.
  dialog->setMappedCodeText("250.00 - Diabetes mellitus without mention of complication");
  dialog->okButton().click();
  EXPECT_EQ(dialog->chosenCode(), "E11.9");
  EXPECT_EQ(dialog->mappedCode(), "250.00");
  EXPECT_EQ(dialog->mappedDescription(), "Diabetes mellitus without mention of complication");

  open(10);
  // Escape rejects the dialog and leaves no chosen code.
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_TRUE(dialog->chosenCode().isEmpty());
}

}  // namespace
}  // namespace kes::lookup
