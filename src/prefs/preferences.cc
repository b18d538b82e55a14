/*
 * Converts between the stored preference keys and the values and choices of the preferences
 * window's pages. changesBetween reports which values differ across an edit. preferencePages and
 * helpTopicOf decide which pages a mode shows and each page's help topic. applyCopyPage and
 * applyVersionsPage write a page's choice back, and the versions page lists CCI versions 0 to -3
 * as items 0 to 3.
 */
#include "prefs/preferences.h"

#include "settings/settings_keys.h"
#include "updates/data_versions.h"

namespace kes::prefs {

namespace {
constexpr int kCciVersions = 4;  // CCI_0 (current) to CCI_3
}

// Compares only three fields, so a change in bookmarkFlag alone reports no change.
PreferenceChanges changesBetween(const PreferenceValues& before, const PreferenceValues& after) {
  PreferenceChanges changes;
  changes.allCodesMask = before.allCodesMask != after.allCodesMask;
  changes.copyOption = before.copyOption != after.copyOption;
  changes.resultsOrder = before.resultsOrder != after.resultsOrder;
  return changes;
}

PreferenceValues readPreferenceValues() {
  PreferenceValues values;
  // The mask is stored as an int and cast back, in the reverse direction, by
  // writePreferenceValues.
  values.allCodesMask = static_cast<uint32_t>(readPreference(keys::kDefaultSearchAll));
  values.copyOption = readPreference(keys::kCopyOption);
  values.resultsOrder = readPreference(keys::kViewResultsBy);
  values.bookmarkFlag = readPreference(keys::kViewBookmark);
  return values;
}

void writePreferenceValues(const PreferenceValues& values) {
  writePreference(keys::kDefaultSearchAll, static_cast<int>(values.allCodesMask));
  writePreference(keys::kCopyOption, values.copyOption);
  writePreference(keys::kViewResultsBy, values.resultsOrder);
  writePreference(keys::kViewBookmark, values.bookmarkFlag);
}

std::vector<PreferencePage> preferencePages(int mode) {
  // Only the all-codes mode adds the Search page, between Copy and View.
  if (mode == kAllCodesMode)
    return {PreferencePage::Copy, PreferencePage::Search, PreferencePage::View,
            PreferencePage::Versions};
  return {PreferencePage::Copy, PreferencePage::View, PreferencePage::Versions};
}

int helpTopicOf(PreferencePage page) {
  switch (page) {
    case PreferencePage::Copy: return 175;
    case PreferencePage::Search: return 113;
    case PreferencePage::View: return 176;
    case PreferencePage::Versions: return 220;
  }
  // Reached only by a value outside the four enumerators, which falls back to the Copy page's
  // topic.
  return 175;
}

int storedDescriptionLength() { return readPreference(keys::kPreferenceLength); }

int applyCopyPage(const CopyChoice& choice) {
  // 0 means code and description, and 1 means code only.
  const int copyOption = choice.codeAndDescription ? 0 : 1;
  // Example: {true, 40} stores 40. {true, -1} and {false, 40} keep the stored length.
  const int length = choice.codeAndDescription && choice.descriptionLength >= 0
                         ? choice.descriptionLength
                         : storedDescriptionLength();
  writePreference(keys::kPreferenceOption, copyOption);
  writePreference(keys::kPreferenceLength, length);
  // The service-date preference is reset to 0 on every apply.
  writePreference(keys::kPreferenceServiceDate, 0);
  return copyOption;
}

CciVersionChoice cciVersionChoice() {
  CciVersionChoice choice;
  for (int item = 0; item < kCciVersions; ++item)
    choice.labels.push_back(updates::cciVersionLabel(-item));
  const int preference = updates::readCciPreference();
  // A stored preference of 0 to -3 selects item -preference, so -2 selects item 2. Any other value
  // leaves the default selection.
  if (preference <= 0 && preference > -kCciVersions) choice.selected = -preference;
  return choice;
}

bool applyVersionsPage(int selected, const CciEdits& edits) {
  // Example: item 2 means version -2. If that is already the current version, or the item is
  // outside 0 to 3, nothing is written and false is returned.
  if (selected < 0 || selected >= kCciVersions || -selected == edits.currentVersion) return false;
  const int version = -selected;
  updates::writeCciPreference(version);
  // The reload callback is optional. The preference is written either way.
  if (edits.reload) edits.reload(version, updates::cciVersionLabel(version));
  return true;
}

}  // namespace kes::prefs
