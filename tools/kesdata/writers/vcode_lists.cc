/*
 * Builds and writes three newline-separated lists of code texts that start with 'V': ICD-9-CM
 * diagnosis codes, ICD-10-CM codes, and the texts found in both. collectVCodes sorts the first two
 * lists, which set_intersection requires, so the overlap list comes out sorted as well.
 * writeVCodeLists then writes each list as its own file, one after another.
 */
#include "writers/vcode_lists.h"

#include <algorithm>

#include "writers/file_output.h"

namespace kesdata {
namespace {

// Every code ends with "\n", the last one included. An empty list gives an empty file.
std::string lines(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& c : codes) out += c + "\n";
  return out;
}

}  // namespace

VCodeLists collectVCodes(const CodeModel& model) {
  VCodeLists lists;
  // Only the ICD-9-CM diagnosis book is scanned. The test is a case-sensitive check of the first
  // character.
  for (const Code& c : model.icd9Dx.codes())
    if (!c.text.empty() && c.text[0] == 'V') lists.icd9.push_back(c.text);
  for (const Code& c : model.icd10cm.codes())
    if (!c.text.empty() && c.text[0] == 'V') lists.icd10.push_back(c.text);
  std::sort(lists.icd9.begin(), lists.icd9.end());
  std::sort(lists.icd10.begin(), lists.icd10.end());
  // Both ranges must be sorted. A text repeated in both lists appears in the overlap as many times
  // as its smaller count.
  std::set_intersection(lists.icd9.begin(), lists.icd9.end(), lists.icd10.begin(), lists.icd10.end(),
                        std::back_inserter(lists.overlap));
  return lists;
}

// Stops at the first failed file, with `error` set by writeFileAtomically; lists written before it
// stay.
bool writeVCodeLists(const VCodeLists& lists, const std::filesystem::path& dir, std::string* error) {
  return writeFileAtomically(dir / "I9V1VCodes.dat", lines(lists.icd9), error) &&
         writeFileAtomically(dir / "I10VCodes.dat", lines(lists.icd10), error) &&
         writeFileAtomically(dir / "overlapvcodes.dat", lines(lists.overlap), error);
}

}  // namespace kesdata
