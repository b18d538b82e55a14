// The CMS ICD-9-CM description files: one code a line, the code undotted ("0010", "V1011",
// "E8000", procedures "0001"), blanks, then the description (ISO-8859-1).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kesdata {

class Report;

enum class Icd9Volume { kDiagnoses, kProcedures };

// "0010" -> "001.0", "V1011" -> "V10.11", "E8000" -> "E800.0", "042" -> "042";
// procedures "0001" -> "00.01", "01" -> "01". Empty when the text is not shaped like a code
// of the volume.
std::string dottedIcd9Code(std::string_view undotted, Icd9Volume volume);

// Code (dotted) -> description, in file order. Lines that do not start with a code of the
// volume are reported through `report` (when given) with the file name and line number.
struct Icd9Descriptions {
  std::vector<std::string> order;
  std::map<std::string, std::string> text;
};
Icd9Descriptions parseIcd9Descriptions(std::string_view bytes, Icd9Volume volume,
                                       const std::filesystem::path& fileName, Report* report);

// The codes the final release added or reworded, against the release before it, given the
// long descriptions of the releases in ascending order. These are the book's new and revised
// codes, marked the same way in both volumes; a final release that changed nothing (v32 is
// v31 again: the code set was frozen) marks none.
struct Icd9Changes {
  std::vector<std::string> added;    // codes new in the final release
  std::vector<std::string> revised;  // codes whose description it changed
};
Icd9Changes finalIcd9Changes(const std::vector<Icd9Descriptions>& releases);

}  // namespace kesdata
