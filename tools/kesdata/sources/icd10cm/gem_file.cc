/*
 * Parses the GEM text into entries with dotted codes, one line at a time. Blank lines are skipped,
 * and a malformed line goes to `issues` with its line number and a reason without stopping the
 * parse.
 */
#include "sources/icd10cm/gem_file.h"

#include <cctype>
#include <sstream>

#include "codes/code_page.h"
#include "io/text.h"
#include "sources/icd10cm/icd10_text.h"

namespace kesdata {

std::vector<GemEntry> parseGemFile(std::string_view text, ParseIssues* issues) {
  std::vector<GemEntry> out;
  forEachLine(text, [&](std::string_view line, size_t number) {
    if (trim(line).empty()) return true;
    std::istringstream in{std::string(line)};
    std::string icd10, icd9, flags, extra;
    in >> icd10 >> icd9 >> flags;
    // Codes are read without regard to case: the release writes a few in lower case ("v5889").
    if (icd9 != "NoDx") icd9 = kes::cp1252Upper(icd9);
    icd10 = kes::cp1252Upper(icd10);
    std::string why;
    // The flags must be exactly five digits, such as "10000".
    bool digits = flags.size() == 5;
    for (char c : flags) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    // The checks run in order, so a line reports only its first problem. A missing third field or
    // any fourth field comes first.
    if (flags.empty() || (in >> extra))
      why = "not three fields";
    else if (!isIcd10Shape(icd10))
      why = "not an ICD-10-CM code: \"" + icd10 + "\"";
    else if (!digits)
      why = "flags are not five digits";
    else if (icd9 != "NoDx" && (icd9.size() < 3 || icd9.size() > 5))
      why = "not an ICD-9-CM code: \"" + icd9 + "\"";
    if (!why.empty()) {
      issues->push_back({number, why});
      return true;
    }
    // "NoDx" becomes an empty ICD-9 code.
    out.push_back({dottedIcd10(icd10), icd9 == "NoDx" ? std::string() : dottedIcd9Diagnosis(icd9),
                   flags});
    return true;
  });
  return out;
}

}  // namespace kesdata
