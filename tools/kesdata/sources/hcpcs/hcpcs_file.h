// The CMS HCPCS Level II file (HCPC<year>_CONTR_ANWEB.txt): fixed-width records of 320
// characters. A code or modifier has a first record (identification 3 or 7) with its
// administrative fields, then records 4 or 8 that continue its long description.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kesdata {

class Report;

struct HcpcsEntry {
  std::string code;  // five characters ("A0021"), or the two of a modifier ("AA")
  std::string longDescription;  // the continuation records joined with single blanks
  std::string shortDescription;
  char coverage = ' ';  // C, D, I, M, S or blank
  char action = ' ';    // A, B, C, D, F, N, P, R, S, T or blank
  std::string procNote;  // processing note number ("0088"), empty when none
  std::string addDate, actionDate, terminationDate;  // CCYYMMDD, empty when none
  std::string crossReference;  // the code that replaces a terminated code, empty when none
};

struct HcpcsFile {
  std::vector<HcpcsEntry> codes;      // in file order
  std::vector<HcpcsEntry> modifiers;  // in file order
  size_t preambleLines = 0;           // notice lines before the first record
};

// Reads the records; a malformed record line is skipped and reported with the file name and
// line number. Text before the first record (the file's notices) is skipped.
HcpcsFile parseHcpcsFile(std::string_view bytes, const std::filesystem::path& fileName, Report* report);

// The processing notes (proc_notes_<year>.txt): "0002--TEXT" lines, continued on the next
// lines, each line padded and ended by "*". Note number -> text with single blanks.
std::map<std::string, std::string> parseHcpcsProcessingNotes(std::string_view bytes);

// Line flag word 1 bits of an HCPCS code: the action (bits 0-6: 1 new, 2 revised,
// 3 new mid-year, 4 revised mid-year, 5 reinstated, 6 reinstated mid-year) and the
// coverage (bits 27-30: 1 carrier discretion, 2 not covered or not valid, 4 special coverage
// instructions). `year` is the release year: changes effective on January 1 of it are the
// annual ones, any other date a mid-year change.
uint32_t hcpcsFlags(const HcpcsEntry& entry, int year);

}  // namespace kesdata
