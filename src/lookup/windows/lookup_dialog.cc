/*
 * Builds and runs the code lookup window: a search row with a toolbar, source and target fields, a
 * splitter holding the result tree and the tabular listing, and a row of command buttons. Typed
 * text goes through runSearch, which either jumps to a code in the listing through searchCode or
 * runs a word search that fills results_ and the tree. Choosing a tree item or a listing line ends
 * in selectLine, which records the current code and its description, updates the legend, fields
 * and history, and refreshes the toolbar and command buttons. Handlers for the toolbar and most
 * command buttons come from outside through setToolbarHandler and setCommandHandler. The first
 * show runs initialise once.
 */
#include "lookup/windows/lookup_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <cctype>

#include "codes/keslib.h"
#include "display/windows/color_code_list.h"
#include "display/windows/color_legend_dialog.h"
#include "display/windows/deleted_codes_sheet.h"
#include "display/windows/tabular_header.h"
#include "display/windows/tabular_list.h"
#include "lookup/code_history.h"
#include "lookup/search_modes.h"
#include "lookup/windows/code_history_dialog.h"
#include "lookup/windows/lookup_commands.h"
#include "lookup/windows/lookup_questions.h"
#include "lookup/windows/lookup_toolbar.h"
#include "search/index_search.h"
#include "search/spelling.h"
#include "search/windows/index_results_sheet.h"
#include "search/windows/narrow_sheet.h"
#include "search/windows/result_tree_view.h"
#include "search/windows/spell_check_dialog.h"
#include "search/word_normalize.h"
#include "search/word_search.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "settings/settings_keys.h"
#include "ui/qt_message_sink.h"
#include "ui/text_codec.h"
#include "ui/window_placement.h"

namespace kes::lookup {
namespace {

// selectLine treats any description containing this text as empty, so such a code cannot be
// confirmed with OK.
constexpr std::string_view kNoDescription = "<No description available>";
// Passed to the word search as its result limit; a kTooManyResults answer is reported as a message
// rather than shown.
constexpr int kResultCap = 1000;
constexpr int kAllCodesMode = 10;  // "All Codes Search"

// The check boxes of the type filter, in their order in the window.
struct FilterBox {
  uint32_t type;
  const char* text;
};
// Only the entries whose type bit is in filterBoxes(mode) get a box, so a mode may show fewer than
// five.
constexpr FilterBox kFilterBoxes[] = {{CT_ICD9_VOL12, "ICD-9 Vol. 1"},
                                      {CT_ICD9_VOL3, "ICD-9 Vol. 3"},
                                      {CT_ICD10CM, "ICD-10-CM"},
                                      {CT_CPT, "CPT"},
                                      {CT_HCPCS, "HCPCS"}};

std::string toUpper(std::string text) {
  // Each char is cast to unsigned char first, since std::toupper is undefined for negative values
  // other than EOF.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A link of the window: a flat button that reads like a hyperlink and takes keyboard focus.
QPushButton* makeLink(const QString& text, QWidget* parent) {
  auto* link = new QPushButton(text, parent);
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setAutoDefault(false);
  // The accessible name drops the '&' mnemonic marker, so "&OK" is read as "OK".
  link->setAccessibleName(QString(text).remove(QLatin1Char('&')));
  link->setStyleSheet(QStringLiteral("QPushButton { color: #0033cc; text-decoration: underline; border: none;"
                                     " padding: 2px 4px; text-align: left; }"
                                     "QPushButton:disabled { color: palette(mid); }"
                                     "QPushButton:focus { background: palette(alternate-base); }"));
  return link;
}

QPushButton* makeButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setAutoDefault(false);  // Enter belongs to the search edit
  // Also drops " ..." and trims the result, so "P&references ..." gets the accessible name
  // "Preferences".
  button->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral(" ...")).trimmed());
  return button;
}

// A read-only field that wraps a long description instead of cutting it, and can be selected
// and copied from the keyboard.
QLabel* makeCodeField(QWidget* parent, const QString& name) {
  auto* field = new QLabel(parent);
  field->setWordWrap(true);
  field->setFrameShape(QFrame::StyledPanel);
  field->setFrameShadow(QFrame::Sunken);
  field->setBackgroundRole(QPalette::Base);
  field->setAutoFillBackground(true);
  field->setTextFormat(Qt::PlainText);
  field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  field->setFocusPolicy(Qt::TabFocus);
  field->setMargin(3);
  field->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // At least two text lines plus 10 pixels for frame and margin, so even a one-line description
  // keeps a two-line field.
  field->setMinimumHeight(2 * field->fontMetrics().lineSpacing() + 10);
  field->setAccessibleName(name);
  return field;
}

QLineEdit* makeReadOnly(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  edit->setAccessibleName(name);
  return edit;
}

}  // namespace

// Loads the deleted codes, the search engines and the code lists before building the window. The
// mode's mask and primary option are taken here, and an unknown mode leaves both untouched.
// LookupCommands is created after buildWindow, so it receives a dialog whose widgets already
// exist.
MBaseDialog::MBaseDialog(int mode, QWidget* parent)
    : QDialog(parent), mode_(mode), deleted_(programPath("data/deletes.dat")) {
  // The engines of the dialog; the spelling dictionary is read once per process.
  deleted_.load();
  words_ = std::make_unique<kes::search::DoSearchResults>();
  index_ = std::make_unique<kes::search::CIFSearch>();
  index_->loadIcdIndexes();
  // The returned dictionary is not kept; wordSearch calls the same function again when it checks a
  // query.
  kes::search::programSpellingFile();
  Keslib::loadOverlapVCodes();
  Keslib::loadVCodeLists();
  if (const SearchMode* m = searchMode(mode)) {
    modeMask_ = m->mask;
    primaryOption_ = std::string(m->primaryOption);
  }
  setSizeGripEnabled(true);
  buildWindow();
  lookupCommands_ = std::make_unique<LookupCommands>(*this);
}

MBaseDialog::~MBaseDialog() = default;

void MBaseDialog::buildWindow() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildSearchRow());

  auto* codes = new QHBoxLayout;
  auto* source = new QGroupBox(tr("Code Searched/ Selected (Source)"), this);
  auto* target = new QGroupBox(tr("Mapped Code Selected (Target)"), this);
  sourceEdit_ = makeCodeField(source, source->title());
  targetEdit_ = makeCodeField(target, target->title());
  (new QVBoxLayout(source))->addWidget(sourceEdit_);
  (new QVBoxLayout(target))->addWidget(targetEdit_);
  // With stretch 3 to 2, the source field gets three fifths of the row's spare width.
  codes->addWidget(source, 3);
  codes->addWidget(target, 2);
  layout->addLayout(codes);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(buildResultsGroup());
  split->addWidget(buildDetailGroup());
  // The result tree takes two fifths and the detail three fifths of the splitter's spare width;
  // neither side can be collapsed to nothing.
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  split->setChildrenCollapsible(false);
  layout->addWidget(split, 1);
  layout->addWidget(buildCommandRow());

  resize(1040, 720);
}

QWidget* MBaseDialog::buildSearchRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(tr("Search for:"), row);
  searchEdit_ = new QLineEdit(row);
  searchEdit_->setAccessibleName(tr("Search for"));
  label->setBuddy(searchEdit_);
  toolbar_ = new LookupToolbar(mode_, row);
  layout->addWidget(label);
  layout->addWidget(searchEdit_, 1);
  layout->addSpacing(12);
  layout->addWidget(toolbar_);
  // Enter in the search edit starts a search, while keyPressEvent keeps the dialog itself from
  // acting on Enter.
  connect(searchEdit_, &QLineEdit::returnPressed, this, &MBaseDialog::runSearch);
  toolbar_->setHandler(ToolbarButton::Legend, [this] { openLegend(); });
  return row;
}

QWidget* MBaseDialog::buildResultsGroup() {
  auto* group = new QGroupBox(tr(" Tabular Results "), this);
  auto* layout = new QVBoxLayout(group);
  auto* totals = new QHBoxLayout;
  auto* totalLabel = new QLabel(tr("Total Matches: "), group);
  totalMatches_ = makeReadOnly(group, tr("Total Matches"));
  totalMatches_->setMaximumWidth(70);
  totalMatches_->setText(QStringLiteral("0"));
  totalLabel->setBuddy(totalMatches_);
  totals->addWidget(totalLabel);
  totals->addWidget(totalMatches_);
  totals->addStretch();
  layout->addLayout(totals);

  // filterBoxes(mode) is a mask of code types. Zero means no filter row and an empty filterBoxes_,
  // so every loop over the boxes elsewhere does nothing.
  const uint32_t shown = filterBoxes(mode_);
  if (shown) {
    auto* boxes = new QHBoxLayout;
    for (const auto& b : kFilterBoxes) {
      if (!(shown & b.type)) continue;
      auto* box = new QCheckBox(tr(b.text), group);
      box->setAccessibleName(box->text());
      box->setChecked(true);
      // Boxes start checked and disabled; wordSearch enables those whose type the results contain.
      box->setEnabled(false);
      // Any toggle rebuilds the whole type filter from all boxes in filterChanged.
      connect(box, &QCheckBox::toggled, this, &MBaseDialog::filterChanged);
      boxes->addWidget(box);
      filterBoxes_[b.type] = box;
    }
    boxes->addStretch();
    layout->addLayout(boxes);
  }

  tree_ = new kes::search::MResultTreeView(group);
  layout->addWidget(tree_, 1);
  // Moving the current tree item shows that item's code in the listing through treeItemChosen.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, &MBaseDialog::treeItemChosen);
  connect(tree_, &kes::search::MResultTreeView::showCodeTextRequested, this, &MBaseDialog::showCodeText);

  auto* links = new QHBoxLayout;
  revert_ = makeLink(tr("Revert"), group);
  narrow_ = makeLink(tr("Narrow results by section"), group);
  indexLink_ = makeLink(tr("See Index listing"), group);
  for (QPushButton* link : {revert_, narrow_, indexLink_}) {
    // The links start disabled; refreshAfterFilter enables each one according to the shown
    // results.
    link->setEnabled(false);
    links->addWidget(link);
  }
  links->addStretch();
  layout->addLayout(links);
  connect(revert_, &QPushButton::clicked, this, &MBaseDialog::revertResults);
  connect(narrow_, &QPushButton::clicked, this, &MBaseDialog::narrowResults);
  connect(indexLink_, &QPushButton::clicked, this, &MBaseDialog::openIndexResults);
  return group;
}

QWidget* MBaseDialog::buildDetailGroup() {
  auto* detail = new QWidget(this);
  auto* layout = new QVBoxLayout(detail);
  layout->setContentsMargins(4, 0, 0, 0);
  auto* label = new QLabel(tr("Code Detail:"), detail);
  headings_ = new kes::display::TabularHeader(detail);
  headings_->setAccessibleName(tr("Code Detail"));
  label->setBuddy(headings_);
  // Created in the order of the window, which is the order Tab follows.
  tabular_ = new kes::display::MTabularList(detail);
  previous_ = makeLink(tr("<< Previous section"), detail);
  next_ = makeLink(tr("Next section >>"), detail);
  legend_ = new kes::display::ColorCodeList(detail);
  legend_->setMaximumHeight(fontMetrics().height() * 8);
  legend_->setMinimumHeight(fontMetrics().height() * 4);
  previous_->setEnabled(false);
  next_->setEnabled(false);
  auto* steps = new QHBoxLayout;
  steps->addWidget(previous_);
  steps->addStretch();
  steps->addWidget(next_);
  layout->addWidget(label);
  layout->addWidget(headings_);
  layout->addWidget(tabular_, 1);
  layout->addLayout(steps);
  layout->addWidget(legend_);

  connect(tabular_, &kes::display::MTabularList::lineSelected, this, &MBaseDialog::selectLine);
  connect(tabular_, &kes::display::MTabularList::codeReferencePicked, this, &MBaseDialog::showCodeText);
  connect(tabular_, &kes::display::MTabularList::showCodeTextRequested, this, &MBaseDialog::showCodeText);
  // Only when the step succeeds is the newly selected row passed to selectLine; otherwise the
  // fields stay as they were.
  auto step = [this](bool forward) {
    if (forward ? tabular_->showNext() : tabular_->showPrevious()) selectLine(tabular_->selectedRow());
  };
  connect(previous_, &QPushButton::clicked, this, [step] { step(false); });
  connect(next_, &QPushButton::clicked, this, [step] { step(true); });
  return detail;
}

QWidget* MBaseDialog::buildCommandRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  ok_ = makeButton(tr("&OK"), row);
  QPushButton* cancel = makeButton(tr("&Cancel"), row);
  // OK stays disabled until selectLine finds a code that has a description.
  ok_->setEnabled(false);
  connect(ok_, &QPushButton::clicked, this, &MBaseDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &MBaseDialog::reject);
  layout->addWidget(ok_);
  layout->addWidget(cancel);
  const std::pair<Command, QString> commands[] = {
      {Command::Help, tr("&Help")},          {Command::Preferences, tr("P&references ...")},
      {Command::DataVersions, tr("Data Versions")}, {Command::DataUpdates, tr("Data Updates")},
      {Command::Print, tr("&Print ...")},    {Command::History, tr("Hi&story")},
      {Command::Add, tr("&Add ...")}};
  for (const auto& [command, text] : commands) {
    QPushButton* button = makeButton(text, row);
    // Each button stays disabled until refreshCommands sees a handler and the command's rule
    // allows it.
    button->setEnabled(false);
    // The handler is looked up at click time, so one set later through setCommandHandler works
    // without reconnecting. The capture copies the command, so each button keeps its own.
    connect(button, &QPushButton::clicked, this, [this, command = command] {
      auto it = commandHandlers_.find(command);
      if (it != commandHandlers_.end() && it->second) it->second();
    });
    commands_[command] = button;
    layout->addWidget(button);
  }
  // The history window is the dialog's own; help, preferences, data versions, data updates,
  // printing and Add are windows built apart that setCommandHandler connects; until then
  // their buttons stay disabled.
  commandHandlers_[Command::History] = [this] { openHistory(); };
  // The Data Updates button shows only when the setting reads exactly "1"; a hidden button is
  // still enabled or disabled by refreshCommands.
  commands_[Command::DataUpdates]->setVisible(readSetting(keys::kShowDataUpdatesButton) == "1");
  view_ = makeButton(tr("&View >>"), row);
  connect(view_, &QPushButton::clicked, this, &MBaseDialog::showViewMenu);
  layout->addWidget(view_);
  QPushButton* admin = makeButton(tr("Ad&min"), row);
  admin->setVisible(state().networkInstall);  // shown in a network installation; it does nothing
  layout->addWidget(admin);
  layout->addStretch();
  return row;
}

void MBaseDialog::setToolbarHandler(ToolbarButton button, std::function<void()> open,
                                    std::function<bool(const PackedCode&)> available) {
  // Refreshes at once, so the button's availability for the current code holds from the moment the
  // handler is set.
  toolbar_->setHandler(button, std::move(open), std::move(available));
  refreshToolbar();
}

void MBaseDialog::setCommandHandler(Command command, std::function<void()> run) {
  // Replaces any earlier handler for the command; an empty function leaves its button disabled on
  // the refresh.
  commandHandlers_[command] = std::move(run);
  refreshCommands();
}

void MBaseDialog::setStickyNotes(kes::display::StickyNoteLookup notes) {
  stickyNotes_ = notes;
  // The copy in stickyNotes_ is what selectLine asks for the legend's note flag; the listing model
  // gets its own copy.
  tabular_->model().setStickyNotes(std::move(notes));
}

void MBaseDialog::takeOverOptions(const SearchOptions& options) {
  // Both flags compare the new options with those held before the copy, so only a real change
  // triggers work.
  const bool maskChanged = options.defaultSearchAll != options_.defaultSearchAll;
  const bool orderChanged = options.viewResultsBy != options_.viewResultsBy;
  options_ = options;
  // In the All Codes mode, a changed default mask makes the old results stale, so they are
  // cleared. Otherwise only a changed order re-sorts them: viewResultsBy going from 0 to 1 calls
  // showResultsOrdered(true).
  if (maskChanged && mode_ == kAllCodesMode) {
    clearResults();
  } else if (orderChanged) {
    showResultsOrdered(options_.viewResultsBy == 1);
  }
  refreshToolbar();
  refreshCommands();
}

QCheckBox* MBaseDialog::filterBox(uint32_t codeType) const {
  auto it = filterBoxes_.find(codeType);
  return it == filterBoxes_.end() ? nullptr : it->second;
}

QPushButton* MBaseDialog::commandButton(Command command) const {
  auto it = commands_.find(command);
  return it == commands_.end() ? nullptr : it->second;
}

void MBaseDialog::setInitialText(const QString& text) { initialText_ = text; }

namespace {

// The process's message boxes open over the lookup window the user works in, not in the
// middle of the screen behind it.
void placeMessageBoxesOver(QWidget* window, bool own) {
  // Only a Qt message sink can be given an owner; any other sink is left alone.
  auto* boxes = dynamic_cast<ui::QtMessageSink*>(&messages());
  if (!boxes) return;
  // Taking ownership always wins. Releasing clears the owner only while it is still this window,
  // so another lookup window that took over keeps it.
  if (own) boxes->setOwner(window);
  else if (boxes->owner() == window) boxes->setOwner(nullptr);
}

}  // namespace

void MBaseDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  placeMessageBoxesOver(this, true);
  // initialise runs on the first show only, because it reads settings, restores the placement and
  // may start a search that needs the window on screen.
  if (!initialised_) {
    initialised_ = true;
    initialise();
  }
}

void MBaseDialog::hideEvent(QHideEvent* event) {
  placeMessageBoxesOver(this, false);
  QDialog::hideEvent(event);
}

void MBaseDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Reactivating this window takes the message boxes back from any other window that owned them.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) placeMessageBoxesOver(this, true);
}

void MBaseDialog::initialise() {
  lookupCommands_->initialise();
  const SearchMode* m = searchMode(mode_);
  if (m) {
    setWindowTitle(ui::fromData(m->title));
    section_ = std::string(m->section);
  } else {
    // An unknown mode is only reported: the title and section_ stay unchanged and the window still
    // opens.
    showMessage(kInvalidModeMessage, "", Icon::Error);
  }
  setAccessibleName(windowTitle());
  // Options are read from the mode's section, and the result view is sorted when viewResultsBy is
  // 1.
  options_ = readSearchOptions(section_);
  results_.setSortedView(options_.viewResultsBy == 1);
  writePreference(keys::kProductId, keys::kProductIdValue);
  ui::restoreSize(*this, kResourceNumber);
  ui::restorePosition(*this, keys::kWindowBaseSearch);
  searchEdit_->setFocus();
  // Without initial text, the buttons are refreshed here; with it, the search that follows
  // refreshes them.
  if (initialText_.isEmpty()) {
    refreshToolbar();
    refreshCommands();
    return;
  }
  searchEdit_->setText(initialText_);
  // After the window is on screen: the search may ask questions over it.
  QTimer::singleShot(0, this, &MBaseDialog::runSearch);
}

void MBaseDialog::runSearch() {
  const std::string typed = ui::toData(searchEdit_->text());
  // A rejected text shows a message and stops, and only TextCheck::Ok goes on to the search.
  switch (checkSearchText(typed)) {
    case TextCheck::Empty:
      showMessage(kEmptySearch, "Error", Icon::Error);
      searchEdit_->setFocus();
      return;
    case TextCheck::TooLong:
      showMessage(kSearchTooLong, "Error", Icon::Error);
      searchEdit_->setFocus();
      return;
    case TextCheck::WhereAmI: {
      std::string text(kWhereAmI);
      // The first %s in the message is replaced by the program directory.
      text.replace(text.find("%s"), 2, state().programDir);
      showMessage(text, "", Icon::Information);
      return;
    }
    case TextCheck::Ok: break;
  }
  const std::string upper = toUpper(typed);
  // readCodeFormat decides, under the mode's mask, whether the upper-cased text is a code and in
  // which format. A positive resolvedSet is kept in resolvedCodeSet_.
  CodeReading reading = readCodeFormat(upper, modeMask_, primaryOption_);
  if (reading.resolvedSet > 0) resolvedCodeSet_ = reading.resolvedSet;
  if (reading.ask) {
    // When the code set is ambiguous, the user picks one. An answer of 0 means cancelled and
    // clears the search text; any other answer becomes both the format and resolvedCodeSet_.
    const int answer = CodeSetDialog::ask(reading.askWithCancel, this);
    if (answer == 0) {
      searchEdit_->clear();
      return;
    }
    reading.format = resolvedCodeSet_ = answer;
  }
  const PackedCode code = typedCode(upper, reading.format);
  const uint32_t type = code.IsValid() ? code.CodeType() : CT_NONE;  // the empty code reads as CPT
  // Text read as a code must be of a type the mode allows; otherwise the window is cleared and the
  // text left selected for retyping.
  if (reading.format != CF_NONE && !(type & modeMask_)) {
    clearForSearch();
    searchEdit_->selectAll();
    showMessage(kWrongCodeType, "", Icon::Warning);
    return;
  }
  if (isCodeFormat(reading.format)) searchCode(upper, reading.format, code);
  else wordSearch(typed);
}

void MBaseDialog::searchCode(const std::string& text, int format, const PackedCode& code) {
  clearForSearch();
  searchEdit_->setText(ui::fromData(text));
  std::string range = code.ToText();
  // A deleted code beeps and opens its viewer modally instead of the listing; codes named in that
  // viewer can still be shown through showCodeText.
  if (deleted_.find(code, range)) {
    QApplication::beep();
    kes::display::MDeletedCodePS viewer(deleted_, code, range, this);
    connect(&viewer, &kes::display::MDeletedCodePS::showCodeTextRequested, this, &MBaseDialog::showCodeText);
    viewer.exec();
    return;
  }
  // An ICD-10-CM V code is marked so that the listing reads it as ICD-10-CM.
  std::string listed = text;
  if (code.CodeType() == CT_ICD10CM && !listed.empty() && listed[0] == 'V' && listed.find('#') == std::string::npos)
    listed += '#';
  if (showInListing(listed)) {
    tabular_->setFocus();
    return;
  }
  // A V-code shape the ICD-9-CM book lacks may still be words.
  if (code.CodeType() == CT_ICD9_VOL12 && Keslib::isVCodeShape(text) && format == CF_ICD9) {
    wordSearch(text);
    return;
  }
  // When the code is not in the listing and no word search follows, the current code is cleared,
  // so the toolbar and command buttons have nothing to act on.
  currentCode_ = PackedCode();
  refreshToolbar();
  refreshCommands();
}

bool MBaseDialog::showInListing(const std::string& codeText) {
  // showCode returns a count, and a count of zero or less means the code was not found; in that
  // case the section links stay as they were.
  if (tabular_->showCode(codeText) <= 0) return false;
  // Once a code is shown, both section links are enabled, since the listing now has a section to
  // step from.
  previous_->setEnabled(true);
  next_->setEnabled(true);
  selectLine(tabular_->selectedRow());
  return true;
}

void MBaseDialog::wordSearch(const std::string& typed) {
  // The cleaned text is upper-cased and normalised before the spelling check, and the edit then
  // shows that form.
  std::string text = cleanSearchText(typed);
  clearForSearch();
  text = kes::search::normalizeQuery(kes::search::toUpper(text));
  searchEdit_->setText(ui::fromData(text));
  std::vector<std::string> report;
  // When the checker reports problems, an accepted spelling dialog replaces the query and a
  // cancelled one keeps it.
  if (kes::search::checkQuery(kes::search::programSpellingFile(), text, report)) {
    kes::search::MSpellingDlg spelling(text, report, this);
    if (spelling.exec() == QDialog::Accepted) searchEdit_->setText(ui::fromData(spelling.query()));
  }
  lastSearchText_ = ui::toData(searchEdit_->text());
  const uint32_t mask = categoryMask(options_.includes, options_.defaultSearchAll, modeMask_);
  // A query shorter than two characters clears the edit without searching, and the results are
  // already cleared by clearForSearch.
  if (lastSearchText_.size() < 2) {
    searchEdit_->clear();
    return;
  }
  std::string query = lastSearchText_;
  std::vector<std::string> lines;
  const int found = words_->search(mask, query, lines, kResultCap);
  // Too many hits show a message and leave a trailing space after the text in the edit, and no
  // results are shown.
  if (found == kes::search::kTooManyResults) {
    showMessage(kes::search::tooManyResultsMessage(lastSearchText_), "", Icon::Information);
    searchEdit_->setText(ui::fromData(lastSearchText_ + " "));
    return;
  }
  // Index hits are counted only when index searching is on. Their mask enables the index link and
  // the offer made below.
  indexHitTypes_ = options_.indexSearch && !lastSearchText_.empty()
                       ? kes::lookup::indexHitTypes(*index_, lastSearchText_, mask)
                       : 0;
  results_.setResults(lines);  // the view was detached by clearForSearch
  // Boxes are reset with their signals blocked, so filterChanged does not rebuild the tree once
  // per box. found is read as a mask of the types hit: a box is enabled only when records exist
  // and found has its bit.
  for (auto& [type, box] : filterBoxes_) {
    const QSignalBlocker quiet(box);
    box->setChecked(true);
    box->setEnabled(!results_.records().empty() && (static_cast<uint32_t>(found) & type));
  }
  showTree();
  searchEdit_->setText(ui::fromData(lastSearchText_));
  searchEdit_->selectAll();
  // When the word search found nothing but the index did, the user may be offered the index
  // listing instead.
  if (indexHitTypes_ && results_.records().empty() && options_.indexSearch && askIndexResults(this)) {
    openIndexResults();
    return;
  }
  tabular_->setFocus();
}

// Resets everything a previous search or selection showed, including the results, before a new
// search writes into them.
void MBaseDialog::clearForSearch() {
  tabular_->clearList();
  currentCode_ = PackedCode();
  selectedCode_.clear();
  selectedDescription_.clear();
  // No code is selected until the search shows one: nothing to confirm.
  sourceEdit_->clear();
  ok_->setEnabled(false);
  clearResults();
  for (QPushButton* link : {previous_, next_}) link->setEnabled(false);
  toolbar_->disableCodeButtons();
  legend_->clearCodes();
  headings_->clear();
  refreshCommands();
}

void MBaseDialog::clearResults() {
  // The tree view is detached from results_ before its data is replaced, so it never reads records
  // that are gone.
  tree_->showTree(nullptr);
  results_.setResults({});
  totalMatches_->setText(QStringLiteral("0"));
  for (auto& [type, box] : filterBoxes_) box->setEnabled(false);
  for (QPushButton* link : {revert_, narrow_, indexLink_}) link->setEnabled(false);
  indexHitTypes_ = 0;
}

void MBaseDialog::showTree() {
  tree_->showTree(&results_.tree());  // its first item becomes current and is shown
  refreshAfterFilter();
}

void MBaseDialog::changeResults(const std::function<void()>& change) {
  // Every change to results_ detaches the view first and reattaches it afterwards through
  // showTree, which also recounts matches and refreshes the links and buttons.
  tree_->showTree(nullptr);
  change();
  showTree();
}

void MBaseDialog::showResultsOrdered(bool sorted) {
  changeResults([&] {
    results_.setSortedView(sorted);
    // Re-applies the current mask, so the reordered view keeps the same narrowing.
    results_.filterData(results_.currentMask());
  });
}

void MBaseDialog::refreshAfterFilter() {
  const int items = tree_->itemCount();
  totalMatches_->setText(QString::number(items));
  tree_->setEnabled(items > 0);
  // Revert is offered only while results_ has an earlier state to go back to.
  revert_->setEnabled(results_.historyTop() > 0);
  narrow_->setEnabled(!results_.records().empty());
  indexLink_->setEnabled(indexHitTypes_ != 0 && options_.indexSearch);
  refreshToolbar();
  refreshCommands();
}

void MBaseDialog::filterChanged() {
  // Starts from all types and clears the bit of each unchecked box; for example, with only the CPT
  // box unchecked, the filter is CT_ALL without CT_CPT.
  uint32_t filter = CT_ALL;
  for (auto& [type, box] : filterBoxes_)
    if (!box->isChecked()) filter &= ~type;
  changeResults([&] { results_.setTypeFilter(filter); });
}

void MBaseDialog::treeItemChosen() {
  const int item = tree_->currentItem();
  if (item < 0) return;
  // A tree item without a record shows nothing in the listing.
  const int record = results_.tree().items[size_t(item)].record;
  if (record < 0) return;
  const kes::search::ResultRecord& r = results_.records()[size_t(record)];
  std::string code = r.code.size() == 11 ? r.code.substr(0, 5) : r.code;  // a range: its first code
  // An ICD-10-CM V code gets the same '#' mark that searchCode adds, so the listing reads it as
  // ICD-10-CM.
  if (r.codeType == CT_ICD10CM && !code.empty() && code[0] == 'V') code += '#';
  showInListing(code);
}

void MBaseDialog::selectLine(int row) {
  const PackedCode code = tabular_->codeAtLine(row);
  // A line without a valid code leaves the current code, fields and buttons unchanged.
  if (!code.IsValid()) return;
  currentCode_ = code;
  legend_->showColorCodes(code, tabular_->selectedHeader(), stickyNotes_ && stickyNotes_(code).has_value());
  headings_->showHeadings(tabular_->listing().headings());  // the section of the line
  selectedCode_ = code.ToText();
  selectedDescription_ = GetDescription(code);
  if (selectedDescription_.find(kNoDescription) != std::string::npos) selectedDescription_.clear();
  // Selecting a different code drops the mapped target, which belonged to the old source;
  // selecting the same code again keeps it.
  if (selectedCode_ != sourceCode_) {
    targetEdit_->clear();
    mappedCode_.clear();
    mappedDescription_.clear();
    sourceCode_ = selectedCode_;
  }
  // A code without a description cannot be confirmed and is not added to the history.
  if (selectedDescription_.empty()) {
    sourceEdit_->clear();
    ok_->setEnabled(false);
  } else {
    sourceEdit_->setText(ui::fromData(selectedCode_ + " - " + selectedDescription_));
    ok_->setEnabled(true);
    codeHistory().add(code, selectedCode_, selectedDescription_);
  }
  refreshToolbar();
  refreshCommands();
}

void MBaseDialog::refreshToolbar() { toolbar_->refresh(currentCode_, tabular_->selectedRow() >= 0); }

void MBaseDialog::refreshCommands() {
  // Each command's rule is given three things: whether a row is selected, whether the listing has
  // rows, and the current code.
  const CommandState state{tabular_->selectedRow() >= 0, tabular_->model().rowCount() > 0, currentCode_};
  for (auto& [command, button] : commands_) {
    auto handler = commandHandlers_.find(command);
    const bool wired = handler != commandHandlers_.end() && handler->second;
    // Add also needs a description for the selected code, on top of a handler and its rule.
    button->setEnabled(wired && commandRuleAllows(command, state) && (command != Command::Add || !selectedDescription_.empty()));
  }
}

void MBaseDialog::showCode(const PackedCode& code) {
  if (!code.IsValid()) return;
  std::string text = code.ToText();
  // An ICD-10-CM V code is marked with '#' here too, so the listing reads it as ICD-10-CM.
  if (code.CodeType() == CT_ICD10CM && !text.empty() && text[0] == 'V') text += '#';
  showInListing(text);
}

// Codes given as text, from the tree, the listing or the deleted-codes viewer, are upper-cased
// before the lookup.
void MBaseDialog::showCodeText(const QString& codeText) { showInListing(toUpper(ui::toData(codeText))); }

void MBaseDialog::setSearchText(const QString& text) { searchEdit_->setText(text); }

void MBaseDialog::setMappedCodeText(const QString& text) {
  targetEdit_->setText(text);
}

void MBaseDialog::openHistory() {
  CodeHistoryDialog history(codeHistory(), this);
  connect(&history, &CodeHistoryDialog::showCodeRequested, this, &MBaseDialog::showCode);
  history.exec();
}

void MBaseDialog::openLegend() {
  kes::display::ColorLegendDialog::open(currentCode_.IsValid() ? currentCode_.CodeType() : CT_NONE, this);
}

void MBaseDialog::openIndexResults() {
  // The index sheet searches only the types that are both in the default search mask and in the
  // mode's mask.
  const uint32_t types = static_cast<uint32_t>(options_.defaultSearchAll) & modeMask_;
  kes::search::MIndexResultPS sheet(*index_, lastSearchText_, types, this);
  // Only an accepted sheet with a valid code moves the listing; cancelling leaves it as it was.
  if (sheet.exec() == QDialog::Accepted && sheet.selectedCode().IsValid()) showCode(sheet.selectedCode());
}

void MBaseDialog::narrowResults() {
  const uint32_t mask = kes::search::NarrowPS::run(results_.currentMask(), this);
  // A zero mask from the narrow sheet means no choice was made, and the results stay as they are.
  if (mask == 0) return;
  changeResults([&] { results_.narrow(mask); });
}

void MBaseDialog::revertResults() {
  changeResults([&] { results_.back(); });
}

void MBaseDialog::showViewMenu() {
  QMenu menu(this);
  menu.setAccessibleName(tr("View"));
  tree_->fillViewMenu(menu, options_.viewResultsBy == 1, [this](bool sorted) {
    // The menu choice changes the option in memory and re-sorts the tree; nothing is written to
    // the settings here.
    options_.viewResultsBy = sorted ? 1 : 0;
    showResultsOrdered(sorted);
  });
  menu.exec(view_->mapToGlobal(QPoint(0, view_->height())));
}

QString MBaseDialog::chosenCode() const { return ui::fromData(selectedCode_); }
QString MBaseDialog::chosenDescription() const { return ui::fromData(selectedDescription_); }
QString MBaseDialog::mappedCode() const { return ui::fromData(mappedCode_); }
QString MBaseDialog::mappedDescription() const { return ui::fromData(mappedDescription_); }

void MBaseDialog::savePlacement() {
  ui::savePosition(*this, keys::kWindowBaseSearch);
  ui::saveSize(*this, kResourceNumber);
}

void MBaseDialog::accept() {
  // A filled target field is split into a mapped code and description only on OK; Cancel leaves
  // both as they were.
  if (!targetEdit_->text().isEmpty()) {
    const MappedCode mapped = splitMappedText(ui::toData(targetEdit_->text()));
    mappedCode_ = mapped.code;
    mappedDescription_ = mapped.description;
  }
  // Both OK and Cancel save the window's position and size before closing.
  savePlacement();
  QDialog::accept();
}

void MBaseDialog::reject() {
  savePlacement();
  QDialog::reject();
}

void MBaseDialog::keyPressEvent(QKeyEvent* event) {
  // Enter belongs to the search edit. QDialog would press the default button of any window
  // this dialog owns, and close an open modifier window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MBaseDialog::mouseDoubleClickEvent(QMouseEvent* event) {
  QDialog::mouseDoubleClickEvent(event);
  showMessage("Current version of ZORV is - " + state().productVersion, "", Icon::Information);
}

}  // namespace kes::lookup
