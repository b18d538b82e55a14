/*
 * Connects the bottom-row buttons of MBaseDialog to the windows they open. The constructor
 * registers handlers for Preferences, Data Versions, Data Updates, Print and Help. Each handler
 * captures this object, so it must outlive the dialog's use of them. The handlers read the
 * dialog's current code, listing and options and the objects of LookupObjects, and write results
 * back through the dialog.
 */
#include "lookup/windows/bottom_row_commands.h"

#include "display/windows/tabular_list.h"
#include "help/windows/help_window.h"
#include "lookup/windows/help_requests.h"
#include "lookup/windows/lookup_dialog.h"
#include "lookup/windows/lookup_objects.h"
#include "prefs/windows/preferences_sheet.h"
#include "print/windows/mprint_dlg.h"
#include "settings/message_sink.h"
#include "updates/windows/data_updates_window.h"
#include "updates/windows/data_version_window.h"

namespace kes::lookup {

// Both ICD-9-CM volume types share one topic. A return of 0 makes help() send an empty topic,
// which opens the contents.
int bookHelpTopic(uint32_t codeType) {
  switch (codeType) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: return 11200;
    case CT_CPT: return 11300;
    case CT_HCPCS: return 12037;
    default: return 0;
  }
}

BottomRowCommands::BottomRowCommands(MBaseDialog& dialog, LookupObjects& objects)
    : dialog_(dialog), objects_(objects) {
  dialog.setCommandHandler(Command::Preferences, [this] { preferences(); });
  dialog.setCommandHandler(Command::DataVersions, [this] { dataVersions(); });
  dialog.setCommandHandler(Command::DataUpdates, [this] { dataUpdates(); });
  dialog.setCommandHandler(Command::Print, [this] { print(); });
  dialog.setCommandHandler(Command::Help, [this] { help(); });
  help::installHelpKey(dialog);
}

void BottomRowCommands::preferences() {
  SearchOptions options = dialog_.searchOptions();
  // The note-store order is not kept: personal notes come first at every start.
  const prefs::PreferenceValues current{static_cast<uint32_t>(options.defaultSearchAll), options.copyOption,
                                        options.viewResultsBy, 0, options.viewBookmark};
  const prefs::CciEdits cci{objects_.cci().dataSetId(),
                            [this](int version, const std::string&) { objects_.cci().useEdition(version); }};
  const std::optional<prefs::PreferencesResult> result = prefs::runPreferences(&dialog_, current, dialog_.mode(), cci);
  // A cancelled sheet leaves the options unchanged. Otherwise only the mask, copy option, results
  // order and bookmark flag are read back.
  if (!result) return;
  options.defaultSearchAll = static_cast<int>(result->values.allCodesMask);
  options.copyOption = result->values.copyOption;
  options.viewResultsBy = result->values.resultsOrder;
  options.viewBookmark = result->values.bookmarkFlag;
  dialog_.takeOverOptions(options);
}

void BottomRowCommands::dataVersions() { updates::openDataVersionDialog(&dialog_); }

void BottomRowCommands::dataUpdates() {
  // Help requested from the update window arrives as a topic number. It is passed on as decimal
  // text, which showHelpRequest parses back into a number.
  const bool staged = updates::openDataUpdatesDialog(
      &dialog_, [this](int topic) { showHelpRequest(&dialog_, QString::number(topic)); });
  if (!staged) return;
  // The staged data is installed at the next start: the program ends now.
  messages().requestQuit(0);
  dialog_.reject();
}

void BottomRowCommands::print() {
  auto& list = dialog_.tabularList();
  const PackedCode code = dialog_.currentCode();
  print::PrintContext context;
  // The report gets a code only when a row is selected and the code is valid. The focus and
  // showCode steps at the end still run for a valid code with no row selected.
  if (list.selectedRow() >= 0 && code.IsValid()) context.code = code;
  context.listingHasLines = list.model().rowCount() > 0;
  context.searchText = dialog_.lastSearchText();
  context.resultTree = &dialog_.resultTree().tree();
  context.hasIndexResults = dialog_.indexHitTypes() != 0;
  context.bookmarks = objects_.bookmarks();
  context.notes = objects_.stickyNotes();
  context.network = objects_.network();
  context.cci = &objects_.cci();
  context.primaryProcedures = &objects_.notes().primaryProcedures();
  print::openPrintReports(&dialog_, objects_.printView(), context,
                          [this] { showHelpRequest(&dialog_, QStringLiteral("printing")); });
  list.setFocus();
  if (code.IsValid()) dialog_.showCode(code);
}

void BottomRowCommands::help() {
  const PackedCode code = dialog_.currentCode();
  // An invalid code counts as CT_NONE, so it gets topic 0 and an empty string, which opens the
  // contents. A CPT code sends "11300".
  const int topic = bookHelpTopic(code.IsValid() ? code.CodeType() : CT_NONE);
  showHelpRequest(&dialog_, topic ? QString::number(topic) : QString());
}

}  // namespace kes::lookup
