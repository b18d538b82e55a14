// The Print Report dialog: which boxes are enabled, the Print button, and the way the lookup
// window opens it (Page Setup first, whatever the answer).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "print/windows/mprint.h"
#include "print/windows/mprint_dlg.h"
#include "recording_sink.h"
#include "search/result_tree.h"
#include "temp_dir.h"
#include "userdata/bookmark_store.h"

namespace kes::print {
namespace {

// Whether each box is enabled depends only on what the context holds.
TEST(MPrintDlg, BoxesFollowWhatThereIsToPrint) {
  test::TempDir dir;
  userdata::MBookMark marks((dir / "b.dat").string(), std::nullopt);
  search::TreeModel tree;
  tree.insert(-1, "E11.9 Type 2 diabetes", false);
  MPrint view;

  // A default context gives no selected code, so the code field is empty and every listed box and
  // the Print button are disabled.
  PrintContext none;  // nothing listed, searched or bookmarked
  MPrintDlg empty(nullptr, view, none);
  for (int control : {332, 333, 1129, 334, 1127, 337}) {
    ASSERT_NE(empty.box(control), nullptr) << control;
    EXPECT_FALSE(empty.box(control)->isEnabled()) << control;
  }
  EXPECT_FALSE(empty.printButton()->isEnabled());
  EXPECT_TRUE(empty.findChild<QLineEdit*>()->text().isEmpty());

  // The bookmark is added after the first dialog was built; that dialog, built on the empty
  // context, is unaffected.
  marks.list(userdata::BM_PERSONAL).push_back({"E11.9", "d", "c"});
  PrintContext some;
  some.code = PackedCode::FromText("E11.9");
  some.listingHasLines = true;
  some.searchText = "diabetes";
  some.resultTree = &tree;
  some.bookmarks = &marks;
  MPrintDlg dialog(nullptr, view, some);
  EXPECT_EQ(dialog.findChild<QLineEdit*>()->text(), "E11.9");
  EXPECT_TRUE(dialog.findChild<QLineEdit*>()->isReadOnly());
  // With a code, listing lines, search text, a result tree and a bookmark, exactly these three
  // boxes are enabled; the other three stay disabled.
  for (int control : {332, 333, 334}) EXPECT_TRUE(dialog.box(control)->isEnabled()) << control;
  for (int control : {1129, 1127, 337}) EXPECT_FALSE(dialog.box(control)->isEnabled()) << control;

  dialog.box(334)->setChecked(true);
  dialog.box(332)->setChecked(true);
  EXPECT_TRUE(dialog.printButton()->isEnabled());
  // Two ticked boxes give the OR of their options' bits.
  EXPECT_EQ(dialog.selectedBits(), RB_CODE_DETAIL | RB_BOOKMARKS);
  dialog.box(334)->setChecked(false);
  dialog.box(332)->setChecked(false);
  EXPECT_FALSE(dialog.printButton()->isEnabled());

  // Print with nothing ticked (were the button reached) keeps the dialog open with a message.
  test::RecordingSink sink;
  dialog.show();
  // Print is forced on here to reach printClicked's own check.
  dialog.printButton()->setEnabled(true);
  QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].text, kNothingSelected);
  EXPECT_EQ(sink.shown[0].caption, kPrintErrorCaption);
  EXPECT_TRUE(dialog.isVisible());
  // Neither accept nor reject was called, so result() keeps its initial value of 0.
  EXPECT_EQ(dialog.result(), 0);
}

TEST(MPrintDlg, GroupsAndKeyboard) {
  MPrint view;
  PrintContext context;
  MPrintDlg dialog(nullptr, view, context);
  // findChildren returns the boxes in creation order, so the expected lists check both the group
  // of each box and its order.
  const auto boxes = dialog.findChildren<QCheckBox*>();
  std::vector<std::string> general, specific;
  for (QCheckBox* box : boxes) {
    const QString group = box->parentWidget()->property("title").toString();
    (group == "General Reports" ? general : specific).push_back(box->text().toStdString());
    EXPECT_FALSE(box->accessibleName().isEmpty());
  }
  EXPECT_EQ(general, (std::vector<std::string>{"Code Detail", "Tabular Results", "Index Listing", "Bookmarks",
                                               "Sticky Notes (All Codes)"}));
  EXPECT_EQ(specific, (std::vector<std::string>{"Guidelines, Notes, References", "Annotations or Lay Descriptions",
                                                "Modifiers", "Crosscoder", "CCI Unbundle Edits", "DRG Crosscoder",
                                                "CMS Pub-100 References", "Sticky Note"}));
  EXPECT_EQ(dialog.printButton()->text(), "&Print ...");
  EXPECT_EQ(dialog.setupButton()->text(), "&Setup ...");
  EXPECT_EQ(dialog.windowTitle(), "Print Report");
}

// The toolbar's Print: Page Setup first (here cancelled), then the Print Report dialog.
TEST(OpenPrintReports, PageSetupComesFirstWhateverTheAnswer) {
  MPrint view;
  std::vector<QString> seen;
  std::function<void()> closeNext;
  // Polls every 20 ms for a modal window, records its class, rejects it, and reschedules until two
  // windows were seen; the timers fire inside each dialog's own exec loop.
  closeNext = [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      QTimer::singleShot(20, closeNext);
      return;
    }
    seen.push_back(modal->metaObject()->className());
    static_cast<QDialog*>(modal)->reject();
    if (seen.size() < 2) QTimer::singleShot(20, closeNext);
  };
  QTimer::singleShot(20, closeNext);
  // Rejecting the Print Report dialog makes openPrintReports return false before the standard
  // Print dialog opens.
  EXPECT_FALSE(openPrintReports(nullptr, view, PrintContext{}));
  ASSERT_EQ(seen.size(), 2u);
  // The first modal window is the Page Setup dialog, and its rejection still leads on to the Print
  // Report dialog.
  EXPECT_NE(seen[0], "kes::print::MPrintDlg");
  EXPECT_EQ(seen[1], "kes::print::MPrintDlg");
}

TEST(MPrint, PageSetupKeepsTheMarginsInThousandths) {
  MPrint view;
  view.setMargins({250, 750, 1000, 500});
  // Accepts whatever modal window is up after 50 ms, which is the Page Setup dialog opened by
  // pageSetup.
  QTimer::singleShot(50, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) static_cast<QDialog*>(modal)->accept();
  });
  EXPECT_TRUE(view.pageSetup(nullptr));
  // After the dialog is accepted, the margins come back exactly as they were set.
  EXPECT_EQ(view.margins(), (Margins{250, 750, 1000, 500}));
}

}  // namespace
}  // namespace kes::print
