// The text steps of the lookup dialog's search command: checking what was typed, telling a
// code from free text (and which code set a V code belongs to), cleaning free text, and the
// options the search runs with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codes/packed_code.h"

namespace kes::search {
class CIFSearch;
}

namespace kes::lookup {

inline constexpr size_t kMaxSearchText = 127;  // 128 characters or more are refused
inline constexpr std::string_view kEmptySearch = "Please enter search terms before initiating a search.";
inline constexpr std::string_view kSearchTooLong =
    "Invalid search term length, please limit search to 4 terms of 24 characters each";
inline constexpr std::string_view kWrongCodeType = "Invalid type of code for this dialog, please select another.";
inline constexpr std::string_view kWhereAmI = "The current working directory is %s";

enum class TextCheck { Ok, Empty, TooLong, WhereAmI };
TextCheck checkSearchText(std::string_view text);

// How a typed text reads, after the V-code rule of the dialog: `format` is a code format
// (CF_*); `ask` tells that the user must say which set a V code belongs to (with a Cancel
// button only for a V code in no list).
struct CodeReading {
  int format = 0;
  int resolvedSet = -1;  // 2 or 8 once known
  bool ask = false;
  bool askWithCancel = false;
};
CodeReading readCodeFormat(std::string_view upperText, uint32_t modeMask, std::string_view primaryOption);
// The packed code of a typed code of `format` (8: a V code taken as ICD-10-CM).
PackedCode typedCode(std::string_view upperText, int format);
// A code format that means "a code was typed".
inline bool isCodeFormat(int format) { return format == 1 || format == 2 || format == 4 || format == 8; }

// Free text cleaned for the word search (at most 255 characters are read): only letters,
// digits, blanks, "+", "-" and apostrophes stay; a sign loses a blank after it; a sign at the
// start or after a blank stays, as does the hyphen of "X-R"; a hyphen between a letter and two
// more letters goes with the rest of its word; any other sign becomes a blank.
std::string cleanSearchText(std::string_view text);

// The code types the word search runs over.
uint32_t categoryMask(int includes, int defaultSearchAll, uint32_t modeMask);

// The code types whose alphabetic index has entries for `text`: ICD-9-CM volumes 1-2, then
// volume 3, then CPT (each when in the mask), the first that has entries; failing those,
// HCPCS and ICD-10-CM, each that has entries.
uint32_t indexHitTypes(kes::search::CIFSearch& search, const std::string& text, uint32_t mask);

// The mapped code and description of the target edit's text ("CODE - description").
struct MappedCode {
  std::string code, description;
};
MappedCode splitMappedText(std::string_view text);

// The search options of the preference file.
struct SearchOptions {
  int defaultIndex = 3;
  int includes = 31;
  int defaultSearchAll = 31;
  int defaultOption = 0;
  int viewResultsBy = 0;
  int copyOption = 0;
  int viewCode = 0;
  int viewBookmark = 1;
  bool indexSearch = true;  // the mode section's DOINDEXSEARCH
};
SearchOptions readSearchOptions(std::string_view modeSection);

}  // namespace kes::lookup
