// The Medicare Code Editor's simple code edits: tab-separated lines of MCE version, ICD
// version, section, subsection, edit type, code type (D diagnosis, P procedure), code,
// description; a heading line first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/parse_issue.h"

namespace kesdata {

struct MceEdit {
  int icdVersion = 0;    // 9 or 10
  std::string editType;  // "Newborn_Only", "Female_Only", "Principal_Manifestation" ...
  bool procedure = false;
  std::string code;      // as published, without a dot
};

std::vector<MceEdit> parseMceFile(std::string_view text, ParseIssues* issues);

}  // namespace kesdata
