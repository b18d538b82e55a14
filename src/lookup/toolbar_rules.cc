#include "lookup/toolbar_rules.h"

#include "settings/process_state.h"
#include "store/record_types.h"
#include "store/t_index.h"

namespace kes::lookup {
namespace {

bool has(const PackedCode& code, uint32_t recordType) { return g_index && g_index->HasRecord(code, recordType); }

bool isIcd9(uint32_t type) { return type == CT_ICD9_VOL12 || type == CT_ICD9_VOL3; }
bool isProcedureBook(uint32_t type) { return type == CT_CPT || type == CT_HCPCS; }

}  // namespace

bool toolbarRuleAllows(ToolbarButton button, const PackedCode& code, bool lineSelected) {
  const uint32_t type = code.CodeType();
  switch (button) {
    case ToolbarButton::StickyNotes:
    case ToolbarButton::Bookmarks: return true;
    case ToolbarButton::Legend: return code.IsValid() && type != CT_NONE;
    default: break;
  }
  if (!lineSelected || !code.IsValid()) return false;
  switch (button) {
    case ToolbarButton::Notes: return true;
    case ToolbarButton::Annotations:
      return (isIcd9(type) && has(code, BT_ICD9_ANNOTATION)) || (type == CT_CPT && has(code, BT_CPT_LAY)) ||
             (type == CT_HCPCS && has(code, BT_HCPCS_ANNOTATION));
    case ToolbarButton::Modifiers: return isProcedureBook(type) && has(code, BT_MODIFIERS);
    case ToolbarButton::Unbundles: return isProcedureBook(type);
    case ToolbarButton::Crosscodes:
      return (isIcd9(type) && has(code, BT_ICD9_PROC_XCODES)) || (type == CT_CPT && has(code, BT_CPT_XCODES)) ||
             (type == CT_HCPCS && has(code, BT_HCPCS_XCODES));
    case ToolbarButton::Drg: return isIcd9(type) && has(code, BT_DRG_XCODES);
    case ToolbarButton::Cms:
      return (type == CT_CPT && has(code, BT_CPT_POLICY)) || (type == CT_HCPCS && has(code, BT_HCPCS_POLICY));
    case ToolbarButton::Mapping:
      return has(PackedCode::FromTextAs(code.ToText(), 16), BT_ICD10_I9_MAP);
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
