/*
 * Builds the modifier window's content for a CPT or HCPCS code: a title chosen by code type, and
 * rows decoded from the modifiers record. Each row comes from one NUL-terminated text, split at
 * its first tab.
 */
#include "edits/modifier_list.h"

#include <algorithm>

#include "edits/record_fetch.h"
#include "settings/message_sink.h"
#include "store/record_types.h"

namespace kes::edits {

std::vector<ModifierRow> decodeModifiers(std::string_view bytes) {
  std::vector<ModifierRow> rows;
  for (std::string_view text : nulTerminatedTexts(bytes)) {
    ModifierRow row;
    // Only the first tab splits the text and later tabs stay in the description; "2-5\tReduced"
    // gives modifier "25" and description "Reduced".
    if (size_t tab = text.find('\t'); tab != std::string_view::npos) {
      row.modifier = std::string(text.substr(0, tab));
      row.modifier.erase(std::remove(row.modifier.begin(), row.modifier.end(), '-'), row.modifier.end());
      row.description = std::string(text.substr(tab + 1));
    } else {
      row.description = std::string(text);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

ModifierContent modifiersOf(const PackedCode& code) {
  ModifierContent content;
  switch (code.CodeType()) {
    case CT_CPT: content.title = "CPT Modifiers - "; break;
    case CT_HCPCS: content.title = "HCPCS Modifiers - "; break;
    default: content.title = "Unknown type of Modifiers - "; break;
  }
  content.title += code.ToText();
  // An invalid type still shows its message and goes on to fetch, so its rows come from the record
  // whenever the store has one.
  content.validType = code.CodeType() == CT_CPT || code.CodeType() == CT_HCPCS;
  if (!content.validType) showMessage("Invalid code type in MModifiersDlg::ShowCode()", "", Icon::Error);
  if (auto bytes = fetchRecord(code, BT_MODIFIERS, "Unable to load data in MModifiersDlg::ShowCode()"))
    content.rows = decodeModifiers(*bytes);
  return content;
}

}  // namespace kes::edits
