/*
 * Inserts the dot into undotted ICD-10-CM and ICD-9-CM codes and checks the rough shape of an
 * ICD-10-CM code.
 */
#include "sources/icd10cm/icd10_text.h"

#include <cctype>

namespace kesdata {

std::string dottedIcd10(std::string_view code) {
  if (code.size() <= 3) return std::string(code);
  return std::string(code.substr(0, 3)) + "." + std::string(code.substr(3));
}

std::string dottedIcd9Diagnosis(std::string_view code) {
  // Lower-case 'e' counts as an E code too: "e9479" gives "e947.9". A code no longer than its
  // head, such as "E947", is returned unchanged.
  size_t head = !code.empty() && (code[0] == 'E' || code[0] == 'e') ? 4 : 3;
  if (code.size() <= head) return std::string(code);
  return std::string(code.substr(0, head)) + "." + std::string(code.substr(head));
}

bool isIcd10Shape(std::string_view code) {
  if (code.size() < 3 || code.size() > 7 || !std::isupper(static_cast<unsigned char>(code[0])))
    return false;
  for (char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace kesdata
