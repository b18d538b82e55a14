/*
 * Connects the lookup window's viewer toolbar buttons and the legend's primary-procedure and
 * policy requests to the viewer sheets in edits::ui. Each sheet opens on the dialog's current
 * code, read when the button is clicked. Every sheet gets the same pair of callbacks from
 * requests(): show a code text in the dialog, or show a help topic. The modeless modifier windows
 * are kept in modifiers_. They are deleted through windowClosed once the close signal that
 * openModifiers connects reaches it.
 */
#include "lookup/windows/viewer_commands.h"

#include "display/windows/color_code_list.h"
#include "display/windows/tabular_list.h"
#include "edits/viewer_availability.h"
#include "edits/windows/annotation_dialog.h"
#include "edits/windows/cci_sheet.h"
#include "edits/windows/crosscode_sheet.h"
#include "edits/windows/drg_sheet.h"
#include "edits/windows/mapping_sheet.h"
#include "edits/windows/notes_sheet.h"
#include "edits/windows/policy_sheet.h"
#include "lookup/windows/help_requests.h"
#include "lookup/windows/lookup_dialog.h"
#include "lookup/windows/lookup_objects.h"
#include "settings/message_sink.h"

namespace kes::lookup {

using B = ToolbarButton;

namespace {

// Example: code 64450 yields "Code:  64450  does not have any Primary Px Data associated to it".
std::string noPrimaryProceduresMessage(const std::string& codeText) {
  return "Code:  " + codeText + "  does not have any Primary Px Data associated to it";
}

}  // namespace

// modifiers_ already uses requests(), whose lambdas read dialog_. This works because dialog_ is
// declared, and so initialized, before modifiers_.
ViewerCommands::ViewerCommands(MBaseDialog& dialog, LookupObjects& objects)
    : dialog_(dialog), objects_(objects), modifiers_(&dialog, requests()) {
  connectButtons();
  kes::display::ColorCodeList& legend = dialog.legend();
  // The legend asks the notes data, by code text, whether a code has primary procedures.
  legend.setPrimaryProcedures(
      [this](const PackedCode& code) { return objects_.notes().hasPrimaryProcedures(code.ToText()); });
  connect(&legend, &kes::display::ColorCodeList::primaryProceduresRequested, this,
          &ViewerCommands::openPrimaryProcedures);
  connect(&legend, &kes::display::ColorCodeList::policyRequested, this, &ViewerCommands::openPolicy);
}

edits::ui::ViewerRequests ViewerCommands::requests() {
  return {[this](const QString& codeText) { dialog_.showCodeText(codeText); },
          [this](const QString& topic) { showHelpRequest(&dialog_, topic); }};
}

void ViewerCommands::connectButtons() {
  // Reads the current code at click time, not at wiring time, so each sheet opens on whatever code
  // is shown then.
  auto code = [this] { return dialog_.currentCode(); };
  // Only Notes and Unbundles also pass a per-code test to the dialog. The other buttons pass none.
  dialog_.setToolbarHandler(
      B::Notes, [this, code] { edits::ui::openNotesSheet(&dialog_, objects_.notes(), code(), false, requests()); },
      [this](const PackedCode& c) { return objects_.notes().hasNotes(c); });
  dialog_.setToolbarHandler(B::Annotations,
                            [this, code] { edits::ui::openAnnotations(&dialog_, code(), requests()); });
  dialog_.setToolbarHandler(B::Modifiers, [this] { openModifiers(); });
  dialog_.setToolbarHandler(
      B::Unbundles, [this, code] { edits::ui::openCciSheet(&dialog_, objects_.cci(), code(), requests()); },
      [this](const PackedCode& c) { return edits::hasUnbundles(&objects_.cci(), c); });
  dialog_.setToolbarHandler(B::Crosscodes,
                            [this, code] { edits::ui::openCrosscodeSheet(&dialog_, code(), requests()); });
  dialog_.setToolbarHandler(B::Drg, [this, code] { edits::ui::openDrgSheet(&dialog_, code(), requests()); });
  dialog_.setToolbarHandler(B::Cms, [this, code] { edits::ui::openPolicySheet(&dialog_, code(), requests()); });
  // The mapping reads the selected code as ICD-10-CM, as its button's rule does.
  dialog_.setToolbarHandler(B::Mapping, [this, code] {
    // The selected code's text is re-read as an ICD-10-CM code. A code the sheet maps is written
    // into the dialog's mapped-code field.
    edits::ui::openMappingSheet(&dialog_, PackedCode::FromTextAs(code().ToText(), CT_ICD10CM), requests(),
                                [this](const QString& mapped) { dialog_.setMappedCodeText(mapped); });
  });
}

void ViewerCommands::openModifiers() {
  // Nothing is connected when show() returns no window. UniqueConnection keeps repeated Modifiers
  // clicks on the same window from connecting twice.
  if (edits::ui::ModifiersWindow* window = modifiers_.show(dialog_.currentCode()))
    connect(window, &edits::ui::ModifiersWindow::windowClosed, this, &ViewerCommands::windowClosed,
            Qt::UniqueConnection);
}

void ViewerCommands::openPrimaryProcedures(const PackedCode& code) {
  const std::string text = code.ToText();
  // Without primary procedures, an information message replaces the sheet.
  if (!objects_.notes().hasPrimaryProcedures(text)) {
    showMessage(noPrimaryProceduresMessage(text), "", Icon::Information);
    return;
  }
  // Same sheet and call as the Notes button, except that the flag is true instead of false.
  edits::ui::openNotesSheet(&dialog_, objects_.notes(), code, true, requests());
}

void ViewerCommands::openPolicy(const PackedCode& code) {
  edits::ui::openPolicySheet(&dialog_, code, requests());
  // Runs after openPolicySheet returns.
  dialog_.tabularList().setFocus();
}

void ViewerCommands::windowClosed(int windowNumber) {
  // Stays 0 for any number other than the two modifier windows, and 0 skips the lookup.
  uint32_t type = 0;
  if (windowNumber == edits::ui::ModifiersWindow::kCptWindowNumber) type = CT_CPT;
  if (windowNumber == edits::ui::ModifiersWindow::kHcpcsWindowNumber) type = CT_HCPCS;
  // deleteLater, not delete, because this slot runs from that window's own close signal.
  if (edits::ui::ModifiersWindow* window = type ? modifiers_.window(type) : nullptr) window->deleteLater();
}

}  // namespace kes::lookup
