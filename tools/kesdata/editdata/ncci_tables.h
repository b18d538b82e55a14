// The licensee's NCCI edit tables (formats/NCCI_INPUT.md): the procedure-to-procedure tables
// of the CCI data sets and the add-on code table, named by a manifest file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "edits/cci_format.h"
#include "io/parse_issue.h"

namespace kesdata {

struct CciDataSetInput {
  int dataSet = 0;        // 0..3
  int editionDate = 0;    // YYYYMMDD; pairs deleted before it are dropped
  std::string label;      // dataversions.ini CCI_<dataSet>
  std::vector<std::filesystem::path> files;
};

struct AddOnInput {
  int editionDate = 0;
  std::vector<std::filesystem::path> files;
};

struct NcciManifest {
  std::vector<CciDataSetInput> dataSets;
  std::vector<AddOnInput> addOns;  // at most one
};

// Lines "CCI <tab> set <tab> date <tab> label <tab> file..." and "ADDON <tab> date <tab> file...";
// file names are relative to `baseDir`. Malformed lines go to `issues`.
NcciManifest parseNcciManifest(std::string_view text, const std::filesystem::path& baseDir,
                               ParseIssues* issues);

// The reason code of a published rationale text (0 when it names none of the reasons).
int cciReasonOfRationale(std::string_view rationale);

struct PtpRow {
  std::string column1, column2;
  int effective = 0, deleted = 0;  // YYYYMMDD; deleted 0 for "*"
  int modifier = 0;
  int reason = 0;
};

// The rows of one procedure-to-procedure table: lines before the first row are its header;
// later lines that are not rows are reported.
std::vector<PtpRow> parsePtpTable(std::string_view text, ParseIssues* issues);

struct AddOnRow {
  std::string addOn, primary;
  int type = 0;
  int effective = 0, deleted = 0;
};

// The rows of an add-on code table (add-on code, primary code, edit type, effective date,
// deletion date), header lines first as above.
std::vector<AddOnRow> parseAddOnTable(std::string_view text, ParseIssues* issues);

}  // namespace kesdata
