/*
 * Drives the real dialog in the PrefsTest directory. It checks which tabs each mode gets, what OK
 * reads from the widgets and writes to the preference file, and that the CCI edits reload. It also
 * checks that Cancel saves only the active tab.
 */
#include "prefs/windows/preferences_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "prefs/testing/prefs_fixture.h"
#include "updates/data_versions.h"

namespace kes::prefs {
namespace {

class PreferencesSheetTest : public test::PrefsTest {
 protected:
  std::vector<int> reloads;
  // Records each version the sheet asks the CCI edits to reload; the edits start on version 0.
  CciEdits cci{0, [this](int version, const std::string&) { reloads.push_back(version); }};
};

TEST_F(PreferencesSheetTest, PagesFollowTheMode) {
  PreferencesSheet all(PreferenceValues{}, kAllCodesMode, cci);
  ASSERT_EQ(all.tabs().count(), 4);
  EXPECT_EQ(all.tabs().tabText(1), "Search");
  EXPECT_EQ(all.tabs().tabText(3), "Data Versions");
  // Mode 4 is not the all-codes mode, so there is no Search tab and no search boxes.
  PreferencesSheet cpt(PreferenceValues{}, 4, cci);
  EXPECT_EQ(cpt.tabs().count(), 3);
  EXPECT_EQ(cpt.searchBox(CT_CPT), nullptr);
}

// Every page changed, OK: the values come back with what changed, the lookup window's keys and
// the pages' own keys are written, and the CCI edits reload.
TEST_F(PreferencesSheetTest, ChangedValuesAreWrittenBackAndHandedOver) {
  // The stored length 2 must be shown even while "Code only" disables the combo.
  writeUserInt("PREFERENCE", "OPTIONLENGTH", 2, "");
  // Copy option 1 checks "Code only"; noteStoreOrder 1 and bookmarkFlag 1 must come back
  // unchanged.
  PreferenceValues before{CT_ALL, 1, 0, 1, 1};
  PreferencesSheet sheet(before, kAllCodesMode, cci);
  sheet.show();
  EXPECT_TRUE(sheet.codeOnly().isChecked());
  EXPECT_FALSE(sheet.descriptionLength().isEnabled());
  EXPECT_EQ(sheet.descriptionLength().currentIndex(), 2);
  // The click switches the radio group, and the toggled connection enables the length combo again.
  sheet.codeAndDescription().click();
  EXPECT_TRUE(sheet.descriptionLength().isEnabled());
  sheet.descriptionLength().setCurrentIndex(1);
  for (uint32_t type : {CT_ICD9_VOL12, CT_ICD9_VOL3, CT_CPT, CT_HCPCS, CT_ICD10CM})
    sheet.searchBox(type)->setChecked(false);
  sheet.resultsOrder().setCurrentIndex(1);
  // Item 2 names version -2, not the 0 the edits read, so OK writes the preference and reloads.
  sheet.cciVersion().setCurrentIndex(2);
  // In the all-codes mode tab 2 is View; OK saves this index under ACTIVEPAGES.
  sheet.tabs().setCurrentIndex(2);
  sheet.accept();

  const PreferenceValues& after = sheet.values();
  EXPECT_EQ(after.allCodesMask, 0u);  // every box unticked: mask 0, which is kept
  EXPECT_EQ(after.copyOption, 0);
  EXPECT_EQ(after.resultsOrder, 1);
  EXPECT_EQ(after.noteStoreOrder, 1);  // handed back as it came
  EXPECT_EQ(after.bookmarkFlag, 1);
  const PreferenceChanges changes = sheet.changes();
  EXPECT_TRUE(changes.allCodesMask && changes.copyOption && changes.resultsOrder &&
              changes.cciVersion);

  EXPECT_EQ(preference("SEARCH", "DEFAULTSEARCHALL"), 0);
  EXPECT_EQ(preference("COPY", "OPTION"), 0);
  EXPECT_EQ(preference("SEARCH", "VIEWRESULTSBY"), 1);
  EXPECT_EQ(preference("PREFERENCE", "OPTION"), 0);
  EXPECT_EQ(preference("PREFERENCE", "OPTIONLENGTH"), 1);
  EXPECT_EQ(preference("PREFERENCE", "SERVICEDATE"), 0);
  // The rememberPage call in accept saved tab 2.
  EXPECT_EQ(preference("ACTIVEPAGES", "PREFERENCE"), 2);
  EXPECT_EQ(updates::readCciPreference(), -2);
  EXPECT_EQ(reloads, std::vector<int>{-2});

  // The next sheet opens on the page last active.
  PreferencesSheet again(after, kAllCodesMode, cci);
  EXPECT_EQ(again.tabs().currentIndex(), 2);
}

TEST_F(PreferencesSheetTest, CancelWritesNothingButThePage) {
  PreferencesSheet sheet(PreferenceValues{}, 4, cci);
  // Mode 4 has no Search tab, so tab 1 here is View.
  sheet.codeOnly().click();
  sheet.cciVersion().setCurrentIndex(3);
  sheet.tabs().setCurrentIndex(1);
  sheet.reject();
  // Keys that were never written read -99 through the fixture; the CCI preference stays 0 and no
  // reload runs.
  EXPECT_EQ(preference("COPY", "OPTION"), -99);
  EXPECT_EQ(preference("PREFERENCE", "OPTION"), -99);
  EXPECT_EQ(updates::readCciPreference(), 0);
  EXPECT_TRUE(reloads.empty());
  EXPECT_EQ(preference("ACTIVEPAGES", "PREFERENCE"), 1);
}

}  // namespace
}  // namespace kes::prefs
