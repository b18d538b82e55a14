// The modifiers of a code (record type 8192): NUL-terminated strings ended by an empty one,
// each a modifier, a tab and its description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codes/packed_code.h"

namespace kes::edits {

struct ModifierRow {
  std::string modifier;  // the text before the first tab, every "-" removed
  std::string description;
};

// A string without a tab gives an empty modifier and the whole string as its description.
std::vector<ModifierRow> decodeModifiers(std::string_view bytes);

struct ModifierContent {
  std::string title;
  std::vector<ModifierRow> rows;
  bool validType = false;
};

// The modifier window's title and rows for `code`: "CPT Modifiers - " (CPT) or
// "HCPCS Modifiers - " (HCPCS); another type gets "Unknown type of Modifiers - " and a message.
// Without a record (or after a failed fetch) there are no rows, so that a refilled window
// never shows another code's modifiers under this code's title.
ModifierContent modifiersOf(const PackedCode& code);

}  // namespace kes::edits
