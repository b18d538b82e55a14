// The sections and keys of the settings file (zorv.ini) and of the preference file
// (userdata/.dat) with their defaults. Use these names instead of literals.
#pragma once

#include <string>
#include <string_view>

#include "settings/ini.h"
#include "settings/process_state.h"

namespace kes::keys {

struct TextKey {
  std::string_view section;
  std::string_view key;
  std::string_view defaultText;
};

struct IntKey {
  std::string_view section;
  std::string_view key;
  int defaultValue;
};

// ---- Settings file (zorv.ini), shared by every user of the installation.
inline constexpr std::string_view kSettingsFileName = "zorv.ini";

inline constexpr std::string_view kSectionDataUpdates = "DATAUPDATES";
// Only the exact text "1" means downloaded data waits to be moved into place.
inline constexpr TextKey kHasNewData2Move{kSectionDataUpdates, "HasNewData2Move", "0"};
// Base address of the update server; at most 98 characters.
inline constexpr TextKey kServerName{kSectionDataUpdates, "ServerName",
                                     "http://localhost:8080/updates/"};
inline constexpr size_t kServerNameMaxLength = 98;
inline constexpr TextKey kLastPacketId{kSectionDataUpdates, "Last_PktID", ""};

inline constexpr std::string_view kSectionMisc = "MISC";
// The product version text is "Version " + this value, or empty.
inline constexpr TextKey kProductVersion{kSectionMisc, "KES_PV", ""};
inline constexpr TextKey kSiblingProductVersion{kSectionMisc, "TALLO_PV", ""};
inline constexpr TextKey kNewInstall{kSectionMisc, "newinstall", "0"};

inline constexpr std::string_view kSectionUpgrade = "UPGRADE";
inline constexpr TextKey kMigrateUserFiles{kSectionUpgrade, "migrateuserfiles", "0"};
inline constexpr TextKey kUpgradeSourceDir{kSectionUpgrade, "sourcedir", ""};

inline constexpr TextKey kShowDataUpdatesButton{"SHOW_BUTTONS", "DATA_UPDATES", "1"};
// Description length used while copying (settings file).
inline constexpr IntKey kCopyLengthSetting{"COPY", "OPTIONLENGTH", 0};

// ---- Preference file (userdata/.dat).
inline constexpr std::string_view kSectionSearch = "SEARCH";
inline constexpr IntKey kDefaultIndex{kSectionSearch, "DEFAULTINDEX", 3};
inline constexpr IntKey kIncludes{kSectionSearch, "INCLUDES", 31};
inline constexpr IntKey kDefaultSearchAll{kSectionSearch, "DEFAULTSEARCHALL", 31};
inline constexpr IntKey kDefaultOption{kSectionSearch, "DEFAULTOPTION", 0};
inline constexpr IntKey kViewResultsBy{kSectionSearch, "VIEWRESULTSBY", 0};
// Key of a search mode's own section (the section is the mode's name); 1 runs the index search.
inline constexpr std::string_view kDoIndexSearchKey = "DOINDEXSEARCH";
inline constexpr int kDoIndexSearchDefault = 1;

inline constexpr IntKey kCopyOption{"COPY", "OPTION", 0};
inline constexpr IntKey kViewCode{"VIEW", "CODE", 0};
inline constexpr IntKey kViewBookmark{"VIEW", "BKMRK", 1};
inline constexpr IntKey kProductId{kSectionMisc, "PRODUCTID", 0};
inline constexpr int kProductIdValue = 16;
inline constexpr IntKey kDontShowExitVerify{kSectionMisc, "DONTSHOW_EXITVERIFY", 0};

inline constexpr std::string_view kSectionPreference = "PREFERENCE";
// 0 code and description, 1 code only.
inline constexpr IntKey kPreferenceOption{kSectionPreference, "OPTION", 0};
// Description length: 0 full, 1 48 characters, 2 35 characters.
inline constexpr IntKey kPreferenceLength{kSectionPreference, "OPTIONLENGTH", 0};
inline constexpr IntKey kPreferenceServiceDate{kSectionPreference, "SERVICEDATE", 0};
inline constexpr IntKey kPreferenceCopyOption{kSectionPreference, "COPYOPTION", 0};

// Window rectangles: "%d %d %d %d" (left, top, right, bottom) under one key per window.
inline constexpr std::string_view kSectionDialogs = "DIALOGS";
inline constexpr std::string_view kWindowRectDefault = "0 0 0 0";
inline constexpr std::string_view kWindowBaseSearch = "BASESEARCHDLG";
inline constexpr std::string_view kWindowAddCodes = "ADDCODES";
inline constexpr std::string_view kWindowAddNetworkCodes = "ADDNWCODES";
inline constexpr std::string_view kWindowDeleteCodes = "DELETECODES";
inline constexpr std::string_view kWindowIndexResults = "INDEXRESULTS";
inline constexpr std::string_view kWindowIcd9TabularNotes = "ICD9_TABULARNOTES";
inline constexpr std::string_view kWindowGuidelineScreen = "GUIDELINE_SCRN";
inline constexpr std::string_view kWindowHcpcsSectionNotes = "HCPCS_SECTIONNOTES";
inline constexpr std::string_view kWindowIcd10TabularNotes = "ICD10_TABULARNOTES";

// Index of the active page of a property sheet, one key per sheet (default 0).
inline constexpr std::string_view kSectionActivePages = "ACTIVEPAGES";
inline constexpr std::string_view kSheetCptColorCodes = "CPTCOLORCODES";
inline constexpr std::string_view kSheetHcpcsColorCodes = "HCPCSCOLORCODES";
inline constexpr std::string_view kSheetIcd10ColorCodes = "ICD10CMCOLORCODES";
inline constexpr std::string_view kSheetIcd9Vol12ColorCodes = "I9V1COLORCODES";
inline constexpr std::string_view kSheetIcd9Vol3ColorCodes = "I9V3COLORCODES";
inline constexpr std::string_view kSheetSurgicalCrosscodes = "SURGICALCROSSCODES";
inline constexpr std::string_view kSheetHcpcsCrosscodes = "HCPCSCROSSCODES";
inline constexpr std::string_view kSheetDrgCrosscode = "DRGCROSSCODE";
inline constexpr std::string_view kSheetIcd10Icd9Mapping = "ICD10I9MAPPINGCODES";
inline constexpr std::string_view kSheetCptUnbundles = "CPTUNBUNDLES";
inline constexpr std::string_view kSheetNetworkBookmark = "NETWORKBOOKMARK";
inline constexpr std::string_view kSheetNetworkStickyNotes = "NETWORKSTICKYNOTES";
inline constexpr std::string_view kSheetSpecifyCodeType = "SPECIFYCODETYPE";
inline constexpr std::string_view kSheetPreference = "PREFERENCE";
inline constexpr std::string_view kSheetDeletedCodes = "DELETEDCODES";
inline constexpr std::string_view kSheetIndexResults = "INDEXRESULTS";
inline constexpr std::string_view kSheetTabularNote = "TABULARNOTE";

// Size keys of a resizing dialog; its section is its resource number as "%x".
inline constexpr std::string_view kDialogWidthKey = "CX";
inline constexpr std::string_view kDialogHeightKey = "CY";

// ---- Log files, relative to the program directory.
inline constexpr const char* kDefaultLog = "KesError.log";
inline constexpr const char* kCciLog = "cci.log";
inline constexpr const char* kDataUpdatesLog = "DataUpdates/DataUpdates.log";

// The name of the working user, whose file holds the data-version keys.
inline constexpr std::string_view kWorkingUser = "SINGLEUSER";
// The empty user name selects the preference file.
inline constexpr std::string_view kPreferenceUser = "";

}  // namespace kes::keys

namespace kes {

// Settings file shortcuts.
inline std::string readSetting(const keys::TextKey& k) {
  return readIniString(k.section, k.key, k.defaultText, state().settingsPath);
}
inline int readSetting(const keys::IntKey& k) {
  return readIniInt(k.section, k.key, k.defaultValue, state().settingsPath);
}
inline bool writeSetting(const keys::TextKey& k, std::string_view text) {
  return writeIniString(k.section, k.key, text, state().settingsPath);
}
inline bool writeSetting(const keys::IntKey& k, int value) {
  return writeIniInt(k.section, k.key, value, state().settingsPath);
}

// Preference file shortcuts.
inline int readPreference(const keys::IntKey& k) {
  return readUserInt(k.section, k.key, k.defaultValue, keys::kPreferenceUser);
}
inline bool writePreference(const keys::IntKey& k, int value) {
  return writeUserInt(k.section, k.key, value, keys::kPreferenceUser);
}

}  // namespace kes
