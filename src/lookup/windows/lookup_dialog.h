// The lookup dialog: the one window users work in. Constructed with a search mode (and the
// caller's window), given the caller's text, run modally; after OK the chosen code and
// description (and in the dual modes the mapped pair) are read from it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "codes/packed_code.h"
#include "display/deleted_codes.h"
#include "display/windows/tabular_list_model.h"
#include "lookup/search_text.h"
#include "lookup/toolbar_rules.h"
#include "search/result_tree.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kes::search {
class CIFSearch;
class DoSearchResults;
class MResultTreeView;
}  // namespace kes::search

namespace kes::display {
class ColorCodeList;
class MTabularList;
class TabularHeader;
}  // namespace kes::display

namespace kes::lookup {

class LookupCommands;
class LookupToolbar;

class MBaseDialog final : public QDialog {
  Q_OBJECT

 public:
  static constexpr unsigned kResourceNumber = 143;  // the section of its size in the preferences

  MBaseDialog(int mode, QWidget* parent = nullptr);
  ~MBaseDialog() override;

  // The caller's text: searched for as soon as the dialog opens.
  void setInitialText(const QString& text);

  // What OK hands back.
  QString chosenCode() const;
  QString chosenDescription() const;
  QString mappedCode() const;
  QString mappedDescription() const;
  // 2 or 8 after the user said which set a shared V code belongs to; -1 otherwise.
  int resolvedCodeSet() const { return resolvedCodeSet_; }

  // Wiring of the viewers and commands built apart: one call per button.
  void setToolbarHandler(ToolbarButton button, std::function<void()> open,
                         std::function<bool(const PackedCode&)> available = {});
  void setCommandHandler(Command command, std::function<void()> run);
  // Where the listing and the legend find the current user's sticky note of a code.
  void setStickyNotes(kes::display::StickyNoteLookup notes);
  // The viewers and commands of the toolbar and the bottom row, and what they hold.
  LookupCommands& commands() const { return *lookupCommands_; }

  // The search options; the Preferences sheet's values are taken over (a changed all-codes
  // mask clears the results in the all-codes mode) and the toolbar is refreshed.
  const SearchOptions& searchOptions() const { return options_; }
  void takeOverOptions(const SearchOptions& options);

  // State for the viewers and for tests.
  int mode() const { return mode_; }
  uint32_t modeMask() const { return modeMask_; }
  PackedCode currentCode() const { return currentCode_; }
  const std::string& lastSearchText() const { return lastSearchText_; }
  uint32_t indexHitTypes() const { return indexHitTypes_; }
  const kes::search::MResultTree& resultTree() const { return results_; }
  QLineEdit& searchEdit() const { return *searchEdit_; }
  // The selected (source) and mapped (target) code with its description.
  QLabel& sourceEdit() const { return *sourceEdit_; }
  QLabel& targetEdit() const { return *targetEdit_; }
  QLineEdit& totalMatches() const { return *totalMatches_; }
  kes::search::MResultTreeView& treeView() const { return *tree_; }
  kes::display::MTabularList& tabularList() const { return *tabular_; }
  kes::display::TabularHeader& headings() const { return *headings_; }
  kes::display::ColorCodeList& legend() const { return *legend_; }
  LookupToolbar& toolbar() const { return *toolbar_; }
  QCheckBox* filterBox(uint32_t codeType) const;
  QPushButton* commandButton(Command command) const;
  QPushButton& okButton() const { return *ok_; }
  QPushButton& viewButton() const { return *view_; }
  QPushButton& revertLink() const { return *revert_; }
  QPushButton& narrowLink() const { return *narrow_; }
  QPushButton& indexLink() const { return *indexLink_; }
  QPushButton& previousLink() const { return *previous_; }
  QPushButton& nextLink() const { return *next_; }

 public slots:
  // The search command (Enter in the search edit).
  void runSearch();
  // Requests of the child windows: show a code (the history, bookmarks, sticky notes), show
  // a code given as text (viewers, lists), put a text into the search edit, and the code the
  // mapping sheet chose ("CODE - description").
  void showCode(const PackedCode& code);
  void showCodeText(const QString& codeText);
  void setSearchText(const QString& text);
  void setMappedCodeText(const QString& text);
  // Commands of the dialog itself.
  void openHistory();
  void openLegend();
  void openIndexResults();
  void narrowResults();
  void revertResults();
  void showViewMenu();

  void accept() override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void buildWindow();
  QWidget* buildSearchRow();
  QWidget* buildResultsGroup();
  QWidget* buildDetailGroup();
  QWidget* buildCommandRow();
  void initialise();

  void searchCode(const std::string& text, int format, const PackedCode& code);
  void wordSearch(const std::string& text);
  void clearForSearch();
  void clearResults();
  void showTree();
  // Changes the result tree with the view detached from it, then shows it again.
  void changeResults(const std::function<void()>& change);
  // Alphanumeric (sorted) or weighted order of the results.
  void showResultsOrdered(bool sorted);
  void refreshAfterFilter();
  void filterChanged();
  void treeItemChosen();
  // A line of the listing became the selected one: it is the current code.
  void selectLine(int row);
  bool showInListing(const std::string& codeText);
  void refreshCommands();
  void refreshToolbar();
  void savePlacement();

  int mode_;
  uint32_t modeMask_ = 0;
  std::string section_ = "SEARCH";
  std::string primaryOption_;
  SearchOptions options_;
  QString initialText_;
  bool initialised_ = false;

  PackedCode currentCode_;
  std::string selectedCode_, selectedDescription_;
  std::string sourceCode_;
  std::string mappedCode_, mappedDescription_;
  int resolvedCodeSet_ = -1;
  std::string lastSearchText_;
  uint32_t indexHitTypes_ = 0;

  std::unique_ptr<kes::search::DoSearchResults> words_;
  std::unique_ptr<kes::search::CIFSearch> index_;
  kes::display::DeletedCodeList deleted_;
  kes::search::MResultTree results_;

  QLineEdit* searchEdit_ = nullptr;
  QLabel* sourceEdit_ = nullptr;
  QLabel* targetEdit_ = nullptr;
  QLineEdit* totalMatches_ = nullptr;
  std::map<uint32_t, QCheckBox*> filterBoxes_;
  kes::search::MResultTreeView* tree_ = nullptr;
  kes::display::TabularHeader* headings_ = nullptr;
  kes::display::MTabularList* tabular_ = nullptr;
  kes::display::ColorCodeList* legend_ = nullptr;
  LookupToolbar* toolbar_ = nullptr;
  QPushButton *revert_ = nullptr, *narrow_ = nullptr, *indexLink_ = nullptr;
  QPushButton *previous_ = nullptr, *next_ = nullptr;
  QPushButton *ok_ = nullptr, *view_ = nullptr;
  std::map<Command, QPushButton*> commands_;
  std::map<Command, std::function<void()>> commandHandlers_;
  kes::display::StickyNoteLookup stickyNotes_;
  // Last: its commands go before the windows they open.
  std::unique_ptr<LookupCommands> lookupCommands_;
};

}  // namespace kes::lookup
