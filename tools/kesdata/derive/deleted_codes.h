// The deleted-code list data/deletes.dat: codes removed from a code book, when, and what
// replaces them. One line per code: first code, last code, book number, the "Deleted" text and
// the "Cross-reference" text, separated by tabs.
//   ICD-10-CM: the "Delete:" lines of the FY2017 order addenda; cross-references from the
//     FY2017 conversion table (new codes whose previous assignment was the deleted code).
//   ICD-9-CM: codes of one CMS release missing from the next (v28 to v32); cross-references
//     are the codes new in that release that subdivide the deleted one.
//   HCPCS: codes terminated before the year of the release file (2018 and 2019 files), with
//     the file's cross-reference code.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sources/hcpcs/hcpcs_file.h"
#include "sources/icd10cm/order_file.h"

namespace kesdata {

// Book numbers of the file (ICD-10-CM has a number of its own).
inline constexpr uint32_t kDeletedIcd9Vol12 = 1, kDeletedIcd9Vol3 = 2, kDeletedHcpcs = 8,
                          kDeletedIcd10 = 16384;

struct DeletedCodeLine {
  std::string code;  // as printed: "E08.321", "041.4", "A4466"
  uint32_t book = 0;
  std::string deleted;
  std::string crossReference;
};

// "See A, B, C", or empty for no codes.
std::string seeCodes(const std::vector<std::string>& codes);
// CCYYMMDD as MM/DD/CCYY.
std::string usDate(std::string_view ccyymmdd);

// Current code -> its previous codes, from the conversion table's worksheet and shared strings
// (the xlsx members xl/worksheets/sheet1.xml and xl/sharedStrings.xml). Rows whose first
// cell is not a code (titles, the heading row) are skipped.
std::map<std::string, std::vector<std::string>> parseConversionTable(std::string_view sheetXml,
                                                                      std::string_view sharedStringsXml);

std::vector<DeletedCodeLine> icd10Deletions(const std::vector<Addendum>& addenda,
                                            const std::map<std::string, std::vector<std::string>>& conversion,
                                            std::string_view deletedText);

// One CMS ICD-9-CM release of a volume: its version and its codes (dotted).
struct Icd9Release {
  std::string version;  // "v29"
  std::string date;     // effective date, "10/01/2011"
  std::set<std::string> codes;
};
std::vector<DeletedCodeLine> icd9Deletions(const std::vector<Icd9Release>& releases, uint32_t book);

// Codes of `file` terminated before January 1 of `year`.
std::vector<DeletedCodeLine> hcpcsDeletions(const HcpcsFile& file, int year);

// The file's text: the lines in the order given, the ICD-10-CM code texts marked where the
// plain reading would take them as ICD-9-CM; one line per code, a later repeat of a code
// dropped.
std::string deletesFileText(const std::vector<DeletedCodeLine>& lines);

}  // namespace kesdata
