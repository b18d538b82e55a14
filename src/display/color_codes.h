// Colour codes: the two flag words of a tabular line header decoded into legend entries (an
// icon and a text per colour code), per code type, and the colours the listing draws from
// the same words.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "codes/code_types.h"
#include "store/tabular_file_set.h"

namespace kes::display {

inline constexpr size_t kMaxLegendEntries = 15;

// `icon` selects the picture of the code type's icon row; `text` its legend text.
struct LegendEntry {
  int icon;
  int text;
  friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

// The legend text of a code type (ICD-9-CM for types 1 and 2); "UnKnown" outside its table.
std::string_view legendText(uint32_t codeType, int textNumber);
// How many texts the code type's table has.
int legendTextCount(uint32_t codeType);

// The entries of a code's line header in table order, the sticky-note entry last when
// `stickyNote`; at most kMaxLegendEntries. Nothing for a code type without a table.
std::vector<LegendEntry> decodeLegend(uint32_t codeType, const LineHeader& header, bool stickyNote);

// Every (icon, text) pair a code type's decoding can give, in table order, the sticky note
// last: the static legend of the book.
std::vector<LegendEntry> allLegendEntries(uint32_t codeType);

// The entry of the sticky note of a code type.
LegendEntry stickyNoteEntry(uint32_t codeType);
bool isStickyNoteEntry(uint32_t codeType, const LegendEntry& entry);
// HCPCS "Medicare Policies Apply - Special Coverage Instructions": double-click opens the policy.
bool isMedicarePolicyEntry(uint32_t codeType, const LegendEntry& entry);
// CPT add-on entries: followed by the primary-procedure link when the code has primaries.
bool isAddOnEntry(uint32_t codeType, const LegendEntry& entry);
// Entries drawn in blue because a double-click acts on them.
inline bool isClickableEntry(uint32_t codeType, const LegendEntry& entry) {
  return isStickyNoteEntry(codeType, entry) || isMedicarePolicyEntry(codeType, entry);
}

inline constexpr std::string_view kPrimaryProceduresLink = "(see Velmo Primary Pxs)";

// Listing colours: an ICD-9-CM code that needs a further digit is drawn red; ICD-9-CM lines
// with W1 bit 25 and ICD-10-CM lines with W2 bit 5 ("code first", "use additional code")
// are drawn blue.
bool codeNeedsFurtherDigit(uint32_t codeType, const LineHeader& header);
// A code that can be billed: no further digit or character is required.
bool isBillableLine(uint32_t codeType, const LineHeader& header);
bool isBlueLine(uint32_t codeType, const LineHeader& header);

}  // namespace kes::display
