// Turns the stored text of tabular lines into readable terminal text.
#pragma once

#include <string>
#include <string_view>

namespace kes::tool {

// The data speaks Windows-1252, terminals UTF-8. Data text as the terminal shows it:
std::string toTerminal(std::string_view data);
// A command-line argument as the data spells it: UTF-8 is converted; anything else (already
// single-byte) is taken as it stands.
std::string fromTerminal(std::string_view argument);

struct TabularLineView {
  int indent = 0;     // columns of indentation
  std::string code;   // the code of a code line; empty for notes and headings
  std::string text;   // description, note or heading text (UTF-8, no tabs)
};

// A section header line: two flag bytes, one tab per level, the heading text; or a
// heading line (byte 128 and a word).
TabularLineView readHeaderLine(std::string_view stored);
// A listing line of the CPT/HCPCS set (chSet) or of an ICD set.
TabularLineView readListingLine(std::string_view stored, bool chSet);

}  // namespace kes::tool
