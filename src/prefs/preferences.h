// The Preferences sheet's values and what its pages do with them, without windows: the lookup
// window hands its values in, the pages change copies of them, and OK hands them back with
// what changed. The Copy and Versions pages also write their own keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codes/code_types.h"

namespace kes::prefs {

inline constexpr int kAllCodesMode = 10;  // the only mode with the Search page

// The lookup window's values the sheet edits.
struct PreferenceValues {
  uint32_t allCodesMask = CT_ALL;  // code types of the "All Codes Search" mode
  int copyOption = 0;              // 0 code and description, 1 code only
  int resultsOrder = 0;            // 0 weighted ranking, 1 alphanumeric listing
  int noteStoreOrder = 0;          // 1 global notes first; not shown, handed back unchanged
  int bookmarkFlag = 1;            // shown on the View page, handed back unchanged
  friend bool operator==(const PreferenceValues&, const PreferenceValues&) = default;
};

// What OK changed, for the lookup window to take over (a changed mask repeats the search of
// the all-codes mode).
struct PreferenceChanges {
  bool allCodesMask = false;
  bool copyOption = false;
  bool resultsOrder = false;
  bool cciVersion = false;
  bool any() const { return allCodesMask || copyOption || resultsOrder || cciVersion; }
};
PreferenceChanges changesBetween(const PreferenceValues& before, const PreferenceValues& after);

// The lookup window's keys in the preference file: SEARCH/DEFAULTSEARCHALL, COPY/OPTION,
// SEARCH/VIEWRESULTSBY and VIEW/BKMRK (the note-store order is never kept).
PreferenceValues readPreferenceValues();
void writePreferenceValues(const PreferenceValues& values);

enum class PreferencePage { Copy, Search, View, Versions };
// The pages in their order: Copy, Search (all-codes mode only), View, Versions.
std::vector<PreferencePage> preferencePages(int mode);
int helpTopicOf(PreferencePage page);

// Copy page. The description lengths in their order: full, 48 characters, 35 characters.
struct CopyChoice {
  bool codeAndDescription = true;
  int descriptionLength = -1;  // index of the chosen length, -1 none
};
// PREFERENCE/OPTIONLENGTH as stored (0 full description).
int storedDescriptionLength();
// OK of the Copy page: writes PREFERENCE/OPTION, OPTIONLENGTH (the chosen length with "Code
// and description", else the stored one) and SERVICEDATE (0); gives the copy option.
int applyCopyPage(const CopyChoice& choice);

// The CCI edits the Versions page switches between: the version they read now (0, -1, -2,
// -3) and how to have them take another (its label, then a reload).
struct CciEdits {
  int currentVersion = 0;
  std::function<void(int version, const std::string& label)> reload;
};
// Versions page: the labels of CCI_0 ... CCI_3 and the item of the CCI preference (-1 none).
struct CciVersionChoice {
  std::vector<std::string> labels;
  int selected = -1;
};
CciVersionChoice cciVersionChoice();
// OK of the Versions page: when item `selected` names another version than the edits read,
// writes the preference and has the edits reload. True when it did.
bool applyVersionsPage(int selected, const CciEdits& edits);

}  // namespace kes::prefs
