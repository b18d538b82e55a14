/*
 * Builds the Preferences dialog over a copy of the lookup window's values. The constructor makes
 * one tab per page that preferencePages gives for the mode and reopens the tab last used. The
 * widgets show values_ until OK. accept then reads every widget back into values_, lets the Copy
 * and Versions pages write their own keys, writes the lookup keys and records whether the CCI
 * edits switched. changes() compares the untouched original_ with values_. OK, Cancel and Help all
 * save the active tab first.
 */
#include "prefs/windows/preferences_sheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "help/windows/help_window.h"
#include "settings/settings_keys.h"
#include "ui/dialog_buttons.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::prefs {

namespace {

QLabel* wrappedText(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// The return after the switch covers any value outside the four enumerators.
QString captionOf(PreferencePage page) {
  switch (page) {
    case PreferencePage::Copy: return QDialog::tr("Copy");
    case PreferencePage::Search: return QDialog::tr("Search");
    case PreferencePage::View: return QDialog::tr("View");
    case PreferencePage::Versions: return QDialog::tr("Data Versions");
  }
  return {};
}

}  // namespace

// original_ and values_ start equal and only accept changes values_, so after Cancel changes()
// reports nothing.
PreferencesSheet::PreferencesSheet(const PreferenceValues& values, int mode, CciEdits cci,
                                   QWidget* parent)
    : QDialog(parent),
      original_(values),
      values_(values),
      pages_(preferencePages(mode)),
      cciEdits_(std::move(cci)) {
  setWindowTitle(tr("Preferences"));
  setAccessibleName(windowTitle());

  tabs_ = new QTabWidget;
  // Tabs are added in pages_ order, so a tab index is also an index into pages_, which help()
  // relies on. Any page that is not Copy, Search or View builds the Versions page.
  for (PreferencePage page : pages_) {
    QWidget* widget = page == PreferencePage::Copy     ? makeCopyPage()
                      : page == PreferencePage::Search ? makeSearchPage()
                      : page == PreferencePage::View   ? makeViewPage()
                                                       : makeVersionsPage();
    tabs_->addTab(widget, captionOf(page));
  }
  // The tab is restored only after all tabs exist, so the saved index can name any of them.
  ui::restoreActivePage(*tabs_, keys::kSheetPreference);

  QDialogButtonBox* buttons = ui::makeDialogButtons(this, [this] { help(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addWidget(buttons);
}

QWidget* PreferencesSheet::makeCopyPage() {
  auto* page = new QWidget;
  codeAndDescription_ = new QRadioButton(tr("Code &and description"));
  codeOnly_ = new QRadioButton(tr("Code &only"));
  auto* group = new QButtonGroup(page);
  group->addButton(codeAndDescription_);
  group->addButton(codeOnly_);
  (values_.copyOption == 1 ? codeOnly_ : codeAndDescription_)->setChecked(true);

  length_ = new QComboBox;
  length_->addItems({tr("Full Description"), tr("48 Character Description"),
                     tr("35 Character Description")});
  length_->setCurrentIndex(storedDescriptionLength());  // an index out of range selects none
  length_->setAccessibleName(tr("Description Length"));
  // The length only applies when the description is copied.
  length_->setEnabled(codeAndDescription_->isChecked());
  // Together with the line above, this keeps the length enabled only while "Code and description"
  // is checked, both at the start and on every toggle.
  connect(codeAndDescription_, &QRadioButton::toggled, length_, &QComboBox::setEnabled);

  auto* lengthLabel = new QLabel(tr("Description &Length"));
  lengthLabel->setBuddy(length_);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(wrappedText(tr("Specify the code information to be copied  from the Code "
                                   "Detail with the Copy function (Ctrl+C)")));
  layout->addWidget(codeAndDescription_);
  auto* lengthRow = new QHBoxLayout;
  lengthRow->addSpacing(24);
  lengthRow->addWidget(lengthLabel);
  lengthRow->addWidget(length_, 1);
  layout->addLayout(lengthRow);
  layout->addWidget(codeOnly_);
  layout->addStretch(1);
  // Tab follows the page from top to bottom: the length sits between the two choices.
  QWidget::setTabOrder(codeAndDescription_, length_);
  QWidget::setTabOrder(length_, codeOnly_);
  return page;
}

QWidget* PreferencesSheet::makeSearchPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(wrappedText(
      tr("Select the code sets below that you wish to include when searching on All Code Sets.")));
  const std::pair<uint32_t, const char*> books[] = {{CT_ICD9_VOL12, "ICD-9 Vol. &1"},
                                                    {CT_ICD9_VOL3, "ICD-9 Vol. &3"},
                                                    {CT_CPT, "&CPT"},
                                                    {CT_HCPCS, "&HCPCS"},
                                                    {CT_ICD10CM, "ICD-1&0-CM"}};
  // One box per code type, stored with its type in searchBoxes_ so that accept can rebuild the
  // mask and searchBox can find the box. A box starts ticked when its type's bit is set in the
  // mask.
  for (const auto& [type, text] : books) {
    auto* box = new QCheckBox(tr(text));
    box->setChecked(values_.allCodesMask & type);
    layout->addWidget(box);
    searchBoxes_.emplace_back(type, box);
  }
  layout->addStretch(1);
  return page;
}

QWidget* PreferencesSheet::makeViewPage() {
  auto* page = new QWidget;
  order_ = new QComboBox;
  order_->addItems({tr("Weighted ranking"), tr("Alphanumeric listing")});
  // Index 0 is weighted ranking and 1 is alphanumeric listing, the same meanings as resultsOrder.
  order_->setCurrentIndex(values_.resultsOrder);
  order_->setAccessibleName(tr("View search results according to"));
  auto* orderLabel = new QLabel(tr("&View search results according to:"));
  orderLabel->setBuddy(order_);
  // Shown as it is kept; the bookmark edit dialog opens for every new bookmark whatever it says.
  bookmarkDialog_ =
      new QCheckBox(tr("Display Edit Bookmark dialog each time a bookmark is assigned to a code."));
  bookmarkDialog_->setChecked(values_.bookmarkFlag != 0);
  // accept never reads this box, so bookmarkFlag is handed back exactly as it came in.
  bookmarkDialog_->setEnabled(false);
  bookmarkDialog_->setToolTip(tr("The bookmark edit dialog opens for every new bookmark."));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(orderLabel);
  layout->addWidget(order_);
  layout->addSpacing(12);
  layout->addWidget(bookmarkDialog_);
  layout->addStretch(1);
  return page;
}

QWidget* PreferencesSheet::makeVersionsPage() {
  auto* page = new QWidget;
  const CciVersionChoice choice = cciVersionChoice();
  cci_ = new QComboBox;
  for (const std::string& label : choice.labels) cci_->addItem(ui::fromData(label));
  // A selected value of -1 leaves no item chosen, and applyVersionsPage then writes nothing.
  cci_->setCurrentIndex(choice.selected);
  cci_->setAccessibleName(tr("CCI version"));
  auto* form = new QFormLayout(page);
  form->addRow(tr("CC&I:"), cci_);
  return page;
}

// A linear search over at most five boxes; outside the all-codes mode the list is empty and the
// result is null.
QCheckBox* PreferencesSheet::searchBox(uint32_t codeType) const {
  for (const auto& [type, box] : searchBoxes_)
    if (type == codeType) return box;
  return nullptr;
}

PreferenceChanges PreferencesSheet::changes() const {
  // The CCI version is not part of PreferenceValues, so that change comes from the flag accept
  // sets.
  PreferenceChanges changes = changesBetween(original_, values_);
  changes.cciVersion = cciChanged_;
  return changes;
}

void PreferencesSheet::accept() {
  // The active tab is saved on OK, just as on Cancel and Help.
  rememberPage();
  // applyCopyPage writes the PREFERENCE keys itself and returns the copy option, 1 for code only.
  values_.copyOption = applyCopyPage({codeAndDescription_->isChecked(), length_->currentIndex()});
  // Without a Search page the mask stays as handed in. With one, it is rebuilt from the ticked
  // boxes: only CPT and HCPCS ticked gives CT_CPT | CT_HCPCS, and no box ticked gives 0.
  if (!searchBoxes_.empty()) {
    values_.allCodesMask = 0;
    for (const auto& [type, box] : searchBoxes_)
      if (box->isChecked()) values_.allCodesMask |= type;
  }
  values_.resultsOrder = order_->currentIndex();
  // The CCI preference is written and the reload called only when the chosen item names a
  // different version from the one cciEdits_ reads.
  cciChanged_ = applyVersionsPage(cci_->currentIndex(), cciEdits_);
  // The lookup keys are written only after every page has updated values_; then the dialog closes.
  writePreferenceValues(values_);
  QDialog::accept();
}

void PreferencesSheet::reject() {
  rememberPage();
  QDialog::reject();
}

void PreferencesSheet::help() {
  rememberPage();
  const int page = tabs_->currentIndex();
  // currentIndex is -1 when there is no tab; this check keeps the index into pages_ in range.
  if (page >= 0 && page < static_cast<int>(pages_.size()))
    help::showHelpTopic(this, helpTopicOf(pages_[static_cast<size_t>(page)]));
}

void PreferencesSheet::rememberPage() { ui::saveActivePage(*tabs_, keys::kSheetPreference); }

std::optional<PreferencesResult> runPreferences(QWidget* parent, const PreferenceValues& current,
                                                int mode, const CciEdits& cci) {
  PreferencesSheet sheet(current, mode, cci, parent);
  // Cancel or closing the window gives nothing; after OK, values() holds what accept stored.
  if (sheet.exec() != QDialog::Accepted) return std::nullopt;
  return PreferencesResult{sheet.values(), sheet.changes()};
}

}  // namespace kes::prefs
