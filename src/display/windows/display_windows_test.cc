/*
 * Exercises the display windows against the listing fixture's code data: MTabularList drawing,
 * wrapping, picks, keys and copying, TabularHeader styles, the ColorCodeList legend and its
 * signals, the deleted-codes viewer, the colour-code lists sheet, and the legend dialog with its
 * icons. Drawing is checked by grabbing a viewport and counting pixels of a colour family inside a
 * row's rectangle. Picks are checked by computing a click point from the same font metrics the
 * widgets use. Each test gets a fresh RecordingSink, whose texts are compared with the messages
 * the code reports, and a ListingFixture.
 */
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "display/testing/listing_fixture.h"
#include "display/windows/color_code_list.h"
#include "display/windows/color_code_lists_sheet.h"
#include "display/windows/color_icons.h"
#include "display/windows/color_legend_dialog.h"
#include "display/windows/deleted_codes_sheet.h"
#include "display/windows/tabular_header.h"
#include "display/windows/tabular_list.h"
#include "recording_sink.h"
#include "ui/text_codec.h"

namespace kes::display {
namespace {

using testing::ListingFixture;

// Pixels of a colour family inside a rectangle of an image.
int countPixels(const QImage& image, const QRect& area, bool (*match)(const QColor&)) {
  int n = 0;
  // The loops are clamped to the image, so a rectangle that reaches past an edge only counts the
  // pixels that exist.
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      if (match(image.pixelColor(x, y))) ++n;
  return n;
}
// The colour families are loose ranges, so anti-aliased text still counts as long as some of its
// pixels are near the pure colour.
bool reddish(const QColor& c) { return c.red() > 200 && c.green() < 70 && c.blue() < 70; }
bool purplish(const QColor& c) { return c.red() > 130 && c.blue() > 150 && c.green() < 80; }
bool bluish(const QColor& c) { return c.blue() > 180 && c.red() < 60 && c.green() > 60 && c.green() < 140; }

class DisplayWindows : public ::testing::Test {
 protected:
  kes::test::RecordingSink sink;
  ListingFixture fixture;
};

TEST_F(DisplayWindows, ListingDrawsCodesNotesAndReferencesInTheirColours) {
  MTabularList list;
  list.resize(520, 400);
  list.show();
  ASSERT_EQ(list.showCode("250.00"), 5);  // 250, "Excludes:", its note, 250.0, 250.00
  EXPECT_EQ(list.selectedRow(), 4);
  const QImage image = list.viewport()->grab().toImage();
  // Row rectangles come in logical pixels, while the grabbed image is in device pixels.
  const QRect codeRow = list.visualRect(list.model().index(0));  // 250: a further digit is needed
  const QRect noteRow = list.visualRect(list.model().index(2));  // "... (V10.0)"
  const auto scale = image.devicePixelRatio();
  // Scales a logical rectangle by the image's pixel ratio; at ratio 2, a row at (0, 20) of size
  // 500x20 becomes (0, 40) of size 1000x40.
  auto device = [&](const QRect& r) { return QRect(r.topLeft() * scale, r.size() * scale); };
  EXPECT_GT(countPixels(image, device(codeRow), reddish), 0);
  // The note row must hold no red but some purple, which shows that the further-digit red is kept
  // to the code and the reference colour is used for the note.
  EXPECT_EQ(countPixels(image, device(noteRow), reddish), 0);
  EXPECT_GT(countPixels(image, device(noteRow), purplish), 0);

  ASSERT_GT(list.showCode("E11.9"), 0);
  const QImage icd10 = list.viewport()->grab().toImage();
  // Row 3 is drawn in the note blue, while row 0, a code row, has none of it.
  EXPECT_GT(countPixels(icd10, device(list.visualRect(list.model().index(3))), bluish), 0);  // use additional code
  EXPECT_EQ(countPixels(icd10, device(list.visualRect(list.model().index(0))), bluish), 0);
}

TEST_F(DisplayWindows, NarrowListingWrapsRowsAndKeepsTheirHeights) {
  MTabularList list;
  list.resize(600, 400);
  list.show();
  ASSERT_GT(list.showCode("E11.621"), 0);
  const int line = list.model().lineHeight();
  const int wide = list.visualRect(list.model().index(5)).height();
  // A row's height is a whole number of lines, since each display row takes one line height.
  EXPECT_EQ(wide % line, 0);
  // At 180 pixels the text wraps into more display rows, so the row grows.
  list.resize(180, 400);
  QApplication::processEvents();
  EXPECT_GT(list.visualRect(list.model().index(5)).height(), wide);
  // resizeEvent reselects the row that was selected before the relayout.
  EXPECT_EQ(list.selectedRow(), 6);  // the selection survives the new layout
}

TEST_F(DisplayWindows, DoubleClickPicksAReferenceAndKeysReportTheLine) {
  MTabularList list;
  list.resize(600, 400);
  list.show();
  ASSERT_GT(list.showCode("250.00"), 0);
  const QModelIndex note = list.model().index(2);
  const auto& text = list.model().layoutOf(2).displayRows[0];
  const QFontMetrics metrics(list.model().font());
  // The point lies just after the "V" of "V10", on its next character, so characterAt returns an
  // index inside the reference and the pick yields "V10.0".
  const int x = list.model().textLeft(2) + metrics.horizontalAdvance(ui::fromData(text.substr(0, text.find("V10") + 1)));
  const QPoint at = list.visualRect(note).topLeft() + QPoint(x, list.model().lineHeight() / 2);
  QSignalSpy picked(&list, &MTabularList::codeReferencePicked);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toString(), "V10.0");

  QSignalSpy lines(&list, &MTabularList::lineSelected);
  list.setFocus();
  list.selectRow(3);
  // keyClick sends a press and a non-repeating release; the release of Down emits lineSelected
  // with the new row, 4.
  QTest::keyClick(&list, Qt::Key_Down);
  ASSERT_EQ(lines.count(), 1);
  EXPECT_EQ(lines.at(0).at(0).toInt(), 4);
}

TEST_F(DisplayWindows, CtrlCCopiesTheCodeAndItsText) {
  MTabularList list;
  list.show();
  ASSERT_GT(list.showCode("E11.621"), 0);
  QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
  // The expected text keeps its trailing space, as copyTextOfRow produces it.
  EXPECT_EQ(QApplication::clipboard()->text(), "E11.621\tType 2 diabetes mellitus with foot ulcer ");
}

TEST_F(DisplayWindows, HeadingsTakeTheirLevelsStyles) {
  TabularHeader headings;
  headings.showHeadings(testing::icd10("E11.9"));
  ASSERT_EQ(headings.count(), 2);
  EXPECT_EQ(headings.currentIndex(), 1);
  auto* items = static_cast<QStandardItemModel*>(headings.model());
  EXPECT_TRUE(items->item(0)->font().bold());
  // The second heading takes style 2, the white-on-green background.
  EXPECT_EQ(items->item(1)->background().color(), QColor(8, 128, 41));
}

TEST_F(DisplayWindows, LegendRowsAndTheirRequests) {
  ColorCodeList legend;
  legend.setPrimaryProcedures([](const PackedCode& c) { return c.ToText() == "99201"; });
  const PackedCode addOn = PackedCode::FromText("99201");
  legend.showColorCodes(addOn, {(2u << 10) | 1u, 0}, true);
  ASSERT_EQ(legend.entries().size(), 3u);
  EXPECT_EQ(legend.rowText(0), "Add-on Code - Velmo (see Velmo Primary Pxs)");
  EXPECT_EQ(legend.rowText(2), "Sticky Notes");
  QSignalSpy primary(&legend, &ColorCodeList::primaryProceduresRequested);
  QSignalSpy notes(&legend, &ColorCodeList::stickyNotesOfCodeRequested);
  // Activating each row emits at most one signal; the "New code" row opens nothing, so one primary
  // and one notes request are expected.
  legend.activateRow(0, false);
  legend.activateRow(1, true);  // "New code": nothing to open
  legend.activateRow(2, true);
  EXPECT_EQ(primary.count(), 1);
  EXPECT_EQ(notes.count(), 1);

  // Without a primary-procedure match the label loses its "see" suffix.
  legend.showColorCodes(PackedCode::FromText("99213"), {2u << 10, 0}, false);  // no primaries
  EXPECT_EQ(legend.rowText(0), "Add-on Code - Velmo");
  QSignalSpy policy(&legend, &ColorCodeList::policyRequested);
  legend.showColorCodes(PackedCode::FromText("J0120"), {1u << 26, 0}, false);
  legend.activateRow(0, true);
  EXPECT_EQ(policy.count(), 1);
}

TEST_F(DisplayWindows, DeletedCodesViewerSelectsTheCodeAndPicksCrossReferences) {
  DeletedCodeList list("unused");
  // Two tab-separated entries in different books give the viewer two pages.
  list.loadBytes("A1000\tA1099\t8\t01/01/2019\tSee A4000-A4010\n250.5\t250.5\t1\tv29\tSee 250.50\n");
  // A1050 falls on the HCPCS page, and "A1000-A1099" is the row text that should be selected
  // there.
  MDeletedCodePS viewer(list, PackedCode::FromText("A1050"), "A1000-A1099");
  viewer.show();
  QApplication::processEvents();
  ASSERT_EQ(viewer.tabs().count(), 2);
  EXPECT_EQ(viewer.tabs().tabText(viewer.tabs().currentIndex()), "HCPCS");
  MDeletedCodePP* page = viewer.page(viewer.tabs().currentIndex());
  QTreeWidget& rows = page->list();
  ASSERT_EQ(rows.topLevelItemCount(), 1);
  EXPECT_TRUE(rows.topLevelItem(0)->isSelected());

  QSignalSpy picked(&viewer, &MDeletedCodePS::showCodeTextRequested);
  const QRect cell = rows.visualItemRect(rows.topLevelItem(0));
  const int column = rows.header()->sectionViewportPosition(2);
  const QString reference = rows.topLevelItem(0)->text(2);
  const QFontMetrics metrics(rows.font());
  // The 4 pixels stand for the margin before the text; adding the width of the text up to the "A4"
  // of "A4010" puts the point inside that code rather than inside "A4000".
  const int onSecond = column + 4 + metrics.horizontalAdvance(reference.left(reference.indexOf("A4010") + 2));
  QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, QPoint(onSecond, cell.center().y()));
  // Ten pixels left of the cross-reference column: crossReferenceCharacterAt returns -1, so no
  // second signal is sent.
  QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, QPoint(column - 10, cell.center().y()));  // not there
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toString(), "A4010");
}

TEST_F(DisplayWindows, ColorCodeListsSheetFindsAndPicks) {
  std::vector<ColorList> lists;
  lists.push_back({"New", SecondColumn::None, ColorBook::Icd10, {{"V00.01", 1}, {"E11.621", 1}}});
  lists.push_back({"Revised", SecondColumn::None, ColorBook::Icd10, {}});
  lists.push_back({"Sex", SecondColumn::Sex, ColorBook::Icd10, {{"E11.9", 2}, {"A00", 1}}});
  ColorCodeListsSheet sheet(ColorBook::Icd10, lists);
  // The "Revised" list has no codes, so it gets no tab and the sheet has two.
  ASSERT_EQ(sheet.tabs().count(), 2);  // the empty list has no page
  EXPECT_EQ(sheet.windowTitle(), "ICD-10-CM Color Codes");
  ColorCodeListPage* sex = sheet.page(1);
  // Rows are sorted by code, so A00 comes before E11.9 even though it was given second.
  EXPECT_EQ(sex->rowText(0), "A00\tMale\tCholera ");  // sorted by code
  EXPECT_FALSE(sheet.selectButton().isEnabled());
  ColorCodeListPage* added = sheet.page(0);
  // Finding "v00" selects its row, which enables the select button.
  ASSERT_TRUE(added->find("v00"));
  EXPECT_TRUE(sheet.selectButton().isEnabled());
  QSignalSpy picked(&sheet, &ColorCodeListsSheet::showCodeTextRequested);
  sheet.selectButton().click();
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toString(), "V00.01#");
  // The picked code is emitted rather than kept, so pickedCode stays empty.
  EXPECT_TRUE(sheet.pickedCode().isEmpty());

  // With no codes for the book, create shows a message and returns null; the sink holds that
  // message.
  EXPECT_EQ(ColorCodeListsSheet::create(ColorBook::Icd9Vol3, nullptr), nullptr);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"There were no codes with ICD-9 Color Codes"});
}

TEST_F(DisplayWindows, LegendDialogAndIcons) {
  ColorLegendDialog legend(CT_HCPCS);
  EXPECT_EQ(legend.windowTitle(), "HCPCS Color Coding Legend");
  QStringList labels;
  for (QLabel* label : legend.findChildren<QLabel*>())
    if (!label->text().isEmpty()) labels << label->text();
  EXPECT_TRUE(labels.contains("Quantity alert"));
  EXPECT_TRUE(labels.contains("Sticky Note"));
  // An invalid code type opens nothing and reports a message through the sink.
  ColorLegendDialog::open(CT_NONE, nullptr);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Invalid code type in MBaseDialog::OnLegend()"});

  const QImage sharp = colorIcon(CT_ICD10CM, 3).pixmap(QSize(16, 15), 2.0).toImage();
  // Asking for 16x15 at ratio 2.0 must give a 32-pixel-wide image, so the icon is drawn at full
  // resolution.
  EXPECT_EQ(sharp.width(), 32);  // drawn at twice the size, not scaled up
  EXPECT_GT(countPixels(sharp, sharp.rect(), [](const QColor& c) { return c.green() > 100 && c.red() < 80; }), 20);
}

}  // namespace
}  // namespace kes::display
