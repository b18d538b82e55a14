// Code texts of the ICD-10-CM and ICD-9-CM releases, which print codes without the dot.
#pragma once

#include <string>
#include <string_view>

namespace kesdata {

// "A000" -> "A00.0", "A00" -> "A00": the dot follows the third character.
std::string dottedIcd10(std::string_view code);
// "0010" -> "001.0", "E9479" -> "E947.9", "V090" -> "V09.0", "4011" -> "401.1": the dot
// follows the fourth character of E codes and the third of all others.
std::string dottedIcd9Diagnosis(std::string_view code);
// Letters and digits only, 3 to 7 characters, starting with a letter.
bool isIcd10Shape(std::string_view code);

}  // namespace kesdata
