#include "derive/mce_file.h"

#include <cctype>

#include "io/text.h"

namespace kesdata {

std::vector<MceEdit> parseMceFile(std::string_view text, ParseIssues* issues) {
  std::vector<MceEdit> out;
  forEachLine(text, [&](std::string_view line, size_t number) {
    if (trim(line).empty() || (number == 1 && line.rfind("MCE_Version", 0) == 0)) return true;
    auto f = split(line, '\t');
    std::string why;
    if (f.size() < 7)
      why = "fewer than 7 fields";
    else if (f[1] != "9" && f[1] != "10")
      why = "ICD version is neither 9 nor 10";
    else if (f[5] != "D" && f[5] != "P")
      why = "code type is neither D nor P";
    else if (trim(f[6]).size() < 2 || trim(f[4]).empty())
      why = "no code or no edit type";
    for (char c : why.empty() ? trim(f[6]) : std::string_view())
      if (!std::isalnum(static_cast<unsigned char>(c))) why = "code is not letters and digits";
    if (!why.empty()) {
      issues->push_back({number, why});
      return true;
    }
    out.push_back({f[1] == "9" ? 9 : 10, std::string(trim(f[4])), f[5] == "P",
                   std::string(trim(f[6]))});
    return true;
  });
  return out;
}

}  // namespace kesdata
