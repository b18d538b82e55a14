// The ten search modes of the lookup dialog: window title, admitted code types, the settings
// section of the mode's options, the option that says which diagnosis set is primary, and
// the toolbar buttons and type-filter check boxes the mode shows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kes::lookup {

struct SearchMode {
  int number;
  std::string_view title;
  uint32_t mask;  // the admitted code types
  std::string_view section;
  std::string_view primaryOption;  // "ICD9OPT", "ICD10OPT", "ICD10I9OPT" or empty
};

// The mode's row; null for a number outside 1 to 10.
const SearchMode* searchMode(int mode);

inline constexpr std::string_view kInvalidModeMessage =
    "Invalid Search Dialog type.  Add case block in MBaseDialog::OnInitDialog() function.";
inline constexpr std::string_view kIcd9Primary = "ICD9OPT";
inline constexpr std::string_view kIcd10Primary = "ICD10OPT";

// The toolbar buttons by their control numbers.
enum class ToolbarButton : int {
  Notes = 1094,
  Annotations = 1095,
  Modifiers = 1097,
  Unbundles = 1098,
  Crosscodes = 1099,
  Drg = 1101,
  Cms = 1249,
  Legend = 124,
  StickyNotes = 123,
  Bookmarks = 1103,
  Mapping = 1104,
};

// The buttons a mode shows, from the start of the toolbar; the others are hidden.
std::vector<ToolbarButton> toolbarButtons(int mode);
// The type-filter check boxes a mode shows (code-type bits; 0 for none).
uint32_t filterBoxes(int mode);

// The tooltip of a button ("Notes <F3>"); empty for the mapping button.
std::string_view toolbarTooltip(ToolbarButton button);

}  // namespace kes::lookup
