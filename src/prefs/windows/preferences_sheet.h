// The Preferences sheet: Copy, Search (all-codes mode only), View and Versions pages. OK
// applies every page, writes the values back to the preference file and hands them to the
// lookup window with what changed.
#pragma once

#include <QDialog>
#include <optional>

#include "prefs/preferences.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabWidget;

namespace kes::prefs {

class PreferencesSheet : public QDialog {
  Q_OBJECT

 public:
  PreferencesSheet(const PreferenceValues& values, int mode, CciEdits cci,
                   QWidget* parent = nullptr);

  // The values as OK left them (before OK: as handed in).
  const PreferenceValues& values() const { return values_; }
  PreferenceChanges changes() const;

  QTabWidget& tabs() { return *tabs_; }
  QRadioButton& codeAndDescription() { return *codeAndDescription_; }
  QRadioButton& codeOnly() { return *codeOnly_; }
  QComboBox& descriptionLength() { return *length_; }
  // Null outside the all-codes mode, which has no Search page.
  QCheckBox* searchBox(uint32_t codeType) const;
  QComboBox& resultsOrder() { return *order_; }
  QComboBox& cciVersion() { return *cci_; }

  void accept() override;
  void reject() override;
  // The Help button: the active page's topic.
  void help();

 private:
  QWidget* makeCopyPage();
  QWidget* makeSearchPage();
  QWidget* makeViewPage();
  QWidget* makeVersionsPage();
  void rememberPage();

  const PreferenceValues original_;
  PreferenceValues values_;
  std::vector<PreferencePage> pages_;
  CciEdits cciEdits_;
  bool cciChanged_ = false;

  QTabWidget* tabs_;
  QRadioButton* codeAndDescription_ = nullptr;
  QRadioButton* codeOnly_ = nullptr;
  QComboBox* length_ = nullptr;
  std::vector<std::pair<uint32_t, QCheckBox*>> searchBoxes_;
  QComboBox* order_ = nullptr;
  QCheckBox* bookmarkDialog_ = nullptr;
  QComboBox* cci_ = nullptr;
};

struct PreferencesResult {
  PreferenceValues values;
  PreferenceChanges changes;
};

// "P&references ...": runs the sheet over `parent`; after OK the values (written back to the
// preference file) and what changed; nothing after Cancel.
std::optional<PreferencesResult> runPreferences(QWidget* parent, const PreferenceValues& current,
                                                int mode, const CciEdits& cci);

}  // namespace kes::prefs
