/*
 * Holds the fixed table of the ten lookup modes. From a mode number it derives the mode's row,
 * toolbar buttons and filter boxes; from a button it derives the tooltip. filterBoxes reads its
 * mask through searchMode's row, while toolbarButtons keeps its own switch on the number.
 */
#include "lookup/search_modes.h"

#include <bit>

#include "codes/code_types.h"

namespace kes::lookup {
namespace {

// Rows must stay in mode order because searchMode indexes by number minus one. Modes 1, 8 and 9
// share title and mask and differ only in settings section and primary option.
constexpr SearchMode kModes[] = {
    {1, "ICD9 / ICD10 Diagnosis", CT_ICD9_VOL12 | CT_ICD10CM, "ICD9DIAG_SEARCH", "ICD9OPT"},
    {2, "ICD-9 Procedure Search", CT_ICD9_VOL3, "ICD9PROC_SEARCH", ""},
    {3, "ICD-9 Vols. 1 & 3 Search", CT_ICD9_VOL12 | CT_ICD9_VOL3, "ICD9VOL1VOL3_SEARCH", ""},
    {4, "CPT Search", CT_CPT, "CPT_SEARCH", ""},
    {5, "HCPCS Search", CT_HCPCS, "HCPCS_SEARCH", ""},
    {6, "Procedure Search", CT_ICD9_VOL3 | CT_CPT | CT_HCPCS, "PROCEDURE_SEARCH", ""},
    {7, "ICD-9 Vol. 1 & CPT", CT_ICD9_VOL12 | CT_CPT, "ICD9VOL1CPT_SEARCH", ""},
    {8, "ICD9 / ICD10 Diagnosis", CT_ICD9_VOL12 | CT_ICD10CM, "ICD10CMDIAG_SEARCH", "ICD10OPT"},
    {9, "ICD9 / ICD10 Diagnosis", CT_ICD9_VOL12 | CT_ICD10CM, "ICD9DVOL1I10CM_SEARCH", "ICD10I9OPT"},
    {10, "All Codes Search", CT_ALL, "ALL_SEARCH", ""},
};

using B = ToolbarButton;

}  // namespace

// For example, mode 4 gives kModes[3], the CPT row, while 0 and 11 give null.
const SearchMode* searchMode(int mode) { return mode >= 1 && mode <= 10 ? &kModes[mode - 1] : nullptr; }

std::vector<ToolbarButton> toolbarButtons(int mode) {
  switch (mode) {
    case 1:
    case 8:
    case 9: return {B::StickyNotes, B::Bookmarks, B::Legend, B::Drg, B::Annotations, B::Notes, B::Mapping};
    case 2:
    case 3: return {B::StickyNotes, B::Bookmarks, B::Legend, B::Drg, B::Crosscodes, B::Annotations, B::Notes};
    case 4:
      return {B::StickyNotes, B::Bookmarks, B::Legend, B::Cms, B::Crosscodes, B::Unbundles, B::Modifiers,
              B::Annotations, B::Notes};
    case 5:
      return {B::StickyNotes, B::Bookmarks, B::Legend, B::Cms, B::Unbundles, B::Modifiers, B::Annotations, B::Notes};
    case 6:
    case 7:
    case 10:
      return {B::StickyNotes, B::Bookmarks, B::Legend, B::Cms,        B::Drg,
              B::Crosscodes,  B::Unbundles, B::Modifiers, B::Annotations, B::Notes};
    default: return {};
  }
}

// std::popcount counts the admitted books. Mode 6 has three bits and gets its mask back; mode 4
// has one and gets 0, as does an unknown mode.
uint32_t filterBoxes(int mode) {
  const SearchMode* m = searchMode(mode);
  // A mode of one code book has nothing to filter.
  return m && std::popcount(m->mask) > 1 ? m->mask : 0;
}

std::string_view toolbarTooltip(ToolbarButton button) {
  switch (button) {
    case B::Notes: return "Notes <F3>";
    case B::Annotations: return "Annotations <F4>";
    case B::Modifiers: return "Modifiers <F5>";
    case B::Unbundles: return "Unbundles <F6>";
    case B::Crosscodes: return "Surgical crosscodes <F7>";
    case B::Drg: return "DRG crosscodes <F8>";
    case B::Cms: return "CMS Policy <F9>";
    case B::Legend: return "Color coding Legend";
    case B::StickyNotes: return "Sticky Notes";
    case B::Bookmarks: return "Bookmarks <F10>";
    case B::Mapping: break;
  }
  return "";
}

}  // namespace kes::lookup
