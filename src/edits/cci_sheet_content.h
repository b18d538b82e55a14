// What the CCI sheet of a code shows: a page for its column-1 list and one for its column-2
// list (each only when the code has it), rows sorted by code, and the edition line.
#pragma once

#include <string>
#include <vector>

#include "codes/packed_code.h"
#include "edits/cci.h"

namespace kes::edits {

struct CciRow {
  std::string code, reason, modifier;
};

struct CciPageContent {
  std::string caption;  // "Column2" (the code's column-1 list) or "Column1"
  std::string heading;  // "Column2 codes conflicting with 11000 as a Column1"
  std::vector<CciRow> rows;
};

struct CciSheetContent {
  std::string caption;  // as created: "CPT Unbundles -" or "HCPCS Unbundles -"
  std::string title;    // as opened: "CCI For " and the code
  std::vector<CciPageContent> pages;
  std::string versionLine;  // "Version " and the edition label
};

CciSheetContent cciSheetContent(CCI& cci, const PackedCode& code);

}  // namespace kes::edits
