/*
 * Checks the window-free preference logic in a fresh program directory set up by the PrefsTest
 * fixture. It covers what the Copy page writes to the PREFERENCE section, how the Versions page
 * switches the CCI preference and calls the reload, and which pages each mode gets. It also checks
 * that the lookup window's keys round-trip and which changes are found between two sets of values.
 */
#include "prefs/preferences.h"

#include <gtest/gtest.h>

#include "prefs/testing/prefs_fixture.h"
#include "updates/data_versions.h"

namespace kes::prefs {
namespace {

class PreferencesTest : public test::PrefsTest {
 protected:
  // Reads a key of the PREFERENCE section, where the Copy page writes; -99 means the key was never
  // written.
  static int preference(const char* key) { return PrefsTest::preference("PREFERENCE", key); }
};

TEST_F(PreferencesTest, CopyPageWritesItsKeys) {
  // One Copy-page choice, with the option it should return and the OPTIONLENGTH it should leave.
  struct Case {
    bool codeAndDescription;
    int length;
    int option, storedLength;
  } cases[] = {
      {false, 2, 1, 1},  // code only keeps the stored length (1, written before)
      {true, 1, 0, 1},   // code and 48 characters
      {true, -1, 0, 1},  // no length chosen: the stored one
      {true, 2, 0, 2},
  };
  // Seeds a stored length of 1, so the cases that keep the stored length have a known value to
  // keep.
  writeUserInt("PREFERENCE", "OPTIONLENGTH", 1, "");
  for (const Case& c : cases) {
    EXPECT_EQ(applyCopyPage({c.codeAndDescription, c.length}), c.option);
    EXPECT_EQ(preference("OPTION"), c.option);
    EXPECT_EQ(preference("OPTIONLENGTH"), c.storedLength);
    EXPECT_EQ(preference("SERVICEDATE"), 0);
    // Restores the seed, because a case may overwrite OPTIONLENGTH and the next case must start
    // from 1 again.
    writeUserInt("PREFERENCE", "OPTIONLENGTH", 1, "");
  }
}

TEST_F(PreferencesTest, VersionsPageSwitchesTheCciEditsOnlyToAnotherVersion) {
  EXPECT_EQ(cciVersionChoice().labels,
            (std::vector<std::string>{"CCI 19.0", "CCI 18.3", "CCI 18.2", "CCI 18.1"}));
  EXPECT_EQ(cciVersionChoice().selected, 0);

  std::vector<std::pair<int, std::string>> reloads;
  CciEdits edits{0, [&](int version, const std::string& label) {
                   reloads.emplace_back(version, label);
                 }};
  EXPECT_FALSE(applyVersionsPage(0, edits));  // the version the edits read: nothing written
  // The default 99 comes back, so refusing the switch wrote no CCI preference to the working
  // user's file.
  EXPECT_EQ(readUserInt("DATAVERSION", "CCI", 99, "SINGLEUSER"), 99);
  EXPECT_FALSE(applyVersionsPage(-1, edits));  // nothing chosen

  // Item 2 names version -2, not the 0 the edits read, so the preference is written and the reload
  // gets that item's label.
  EXPECT_TRUE(applyVersionsPage(2, edits));  // the third label
  EXPECT_EQ(updates::readCciPreference(), -2);
  EXPECT_EQ(reloads, (std::vector<std::pair<int, std::string>>{{-2, "CCI 18.2"}}));
  // The choice now reads the written preference back as item 2.
  EXPECT_EQ(cciVersionChoice().selected, 2);
}

TEST_F(PreferencesTest, PagesByModeAndTheLookupKeysRoundTrip) {
  EXPECT_EQ(preferencePages(10).size(), 4u);
  EXPECT_EQ(preferencePages(4), (std::vector<PreferencePage>{
                                    PreferencePage::Copy, PreferencePage::View,
                                    PreferencePage::Versions}));
  EXPECT_EQ(readPreferenceValues(), PreferenceValues{});  // the defaults of an empty file

  // Mask 0, code only, alphanumeric order, global notes first, bookmark flag off: every field
  // differs from the defaults.
  PreferenceValues values{0, 1, 1, 1, 0};
  writePreferenceValues(values);
  EXPECT_EQ(readUserInt("SEARCH", "DEFAULTSEARCHALL", -1, ""), 0);
  values.noteStoreOrder = 0;  // never kept
  EXPECT_EQ(readPreferenceValues(), values);

  // Defaults against these values: the mask goes from CT_ALL to 0, the copy option and the order
  // from 0 to 1, so all three count as changes.
  PreferenceChanges changes = changesBetween(PreferenceValues{}, values);
  EXPECT_TRUE(changes.allCodesMask && changes.copyOption && changes.resultsOrder);
  EXPECT_FALSE(changesBetween(values, values).any());
}

}  // namespace
}  // namespace kes::prefs
