#include "server/stand_in_lookup_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kes::server {
namespace {

// Returns the first child of the given type whose accessible name matches, or null when none does,
// so a test can also assert that a field is absent.
template <typename Widget>
Widget* named(QWidget& window, const char* accessibleName) {
  for (Widget* w : window.findChildren<Widget*>())
    if (w->accessibleName() == QLatin1String(accessibleName)) return w;
  return nullptr;
}

TEST(StandInLookupDialog, HandsBackTheSearchedCodeAndInDiagnosisModesTheMappedPair) {
  StandInLookupDialog dialog({9, "v22.0", 0});
  EXPECT_EQ(dialog.windowTitle(), "ICD9 / ICD10 Diagnosis");
  dialog.show();
  QLineEdit* search = named<QLineEdit>(dialog, "Search for");
  ASSERT_NE(search, nullptr);
  // The request carried "v22.0" and the field already shows "V22.0", so the search ran while the
  // window was being built, before any key was pressed.
  EXPECT_EQ(search->text(), "V22.0") << "the caller's text is searched at once";
  QTest::keyClicks(named<QLineEdit>(dialog, "Mapped code"), "z34.00");
  QTest::keyClicks(named<QLineEdit>(dialog, "Mapped description"), "Normal pregnancy");
  named<QComboBox>(dialog, "Code set of a shared V code")->setCurrentIndex(1);
  QTest::mouseClick(named<QPushButton>(dialog, "OK"), Qt::LeftButton);

  const LookupDialogOutcome outcome = dialog.outcome();
  EXPECT_TRUE(outcome.confirmed);
  EXPECT_EQ(outcome.code, "V22.0");
  EXPECT_EQ(outcome.mappedCode, "Z34.00");
  EXPECT_EQ(outcome.mappedDescription, "Normal pregnancy");
  EXPECT_EQ(outcome.resolvedCodeSet, 8);
}

TEST(StandInLookupDialog, ACptWindowHasNoMappingAndEscapeCancels) {
  StandInLookupDialog dialog({4, "", 0});
  EXPECT_EQ(dialog.windowTitle(), "CPT Search");
  EXPECT_EQ(named<QLineEdit>(dialog, "Mapped code"), nullptr);
  dialog.show();
  QLineEdit* search = named<QLineEdit>(dialog, "Search for");
  EXPECT_FALSE(named<QPushButton>(dialog, "OK")->isEnabled()) << "nothing to confirm yet";
  QTest::keyClicks(search, "99213");
  QTest::keyClick(search, Qt::Key_Return);
  // Return in the search field runs the search and does not accept, so the window stays open;
  // Escape then rejects it.
  EXPECT_TRUE(dialog.isVisible()) << "Enter searches, it does not confirm";
  QTest::keyClick(search, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  const LookupDialogOutcome outcome = dialog.outcome();
  EXPECT_FALSE(outcome.confirmed);
  EXPECT_EQ(outcome.code, "99213");
  // A CPT window has no shared V code to resolve, so the outcome reports -1 for the code set.
  EXPECT_EQ(outcome.resolvedCodeSet, -1);
}

}  // namespace
}  // namespace kes::server
