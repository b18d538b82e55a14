/*
 * Decides, from the current code and the selection state, whether each toolbar button and each
 * bottom-row command may be used. The record checks for annotations, modifiers, crosscodes, DRG
 * crosscodes, CMS policies and mapping are handed to the edits functions.
 */
#include "lookup/toolbar_rules.h"

#include "edits/viewer_availability.h"

namespace kes::lookup {

bool toolbarRuleAllows(ToolbarButton button, const PackedCode& code, bool lineSelected) {
  const uint32_t type = code.CodeType();
  switch (button) {
    case ToolbarButton::StickyNotes:
    case ToolbarButton::Bookmarks: return true;
    case ToolbarButton::Legend: return code.IsValid() && type != CT_NONE;
    default: break;
  }
  // Every button past this point needs a selected line and a valid code. Unbundles is then decided
  // by the code type alone.
  if (!lineSelected || !code.IsValid()) return false;
  switch (button) {
    case ToolbarButton::Notes: return true;
    case ToolbarButton::Annotations: return edits::hasAnnotations(code);
    case ToolbarButton::Modifiers: return edits::hasModifiers(code);
    case ToolbarButton::Unbundles: return type == CT_CPT || type == CT_HCPCS;
    case ToolbarButton::Crosscodes: return edits::hasCrosscodes(code);
    case ToolbarButton::Drg: return edits::hasDrgCrosscodes(code);
    case ToolbarButton::Cms: return edits::hasPolicies(code);
    case ToolbarButton::Mapping: return edits::hasIcd9Mapping(code.ToText());
    default: return false;
  }
}

bool commandRuleAllows(Command command, const CommandState& state) {
  const bool codeValid = state.current.IsValid();
  switch (command) {
    case Command::Print: return state.lineSelected && codeValid && state.listHasLines;
    case Command::Add: return state.lineSelected && codeValid;
    case Command::History: return codeValid;
    default: return true;
  }
}

}  // namespace kes::lookup
