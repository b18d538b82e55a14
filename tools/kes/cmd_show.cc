// `kes show [--flags] CODE...`: the description, records and tabular section of codes.
#include <cctype>
#include <cstdio>

#include "codes/packed_code.h"
#include "command.h"
#include "display/deleted_codes.h"
#include "settings/process_state.h"
#include "show.h"
#include "store/t_index.h"

namespace kes::tool {
namespace {

// Prints the report of each valid code, with reports separated by an empty line; the status is 2
// if any argument is not a code, else 1 if a code is absent from the master store, else 0.
int runShow(const std::vector<std::string>& args) {
  ShowOptions options;
  std::vector<std::string> codes;
  for (const std::string& arg : args) {
    if (arg == "--flags") {
      options.lineFlags = true;
    } else if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
      std::fprintf(stderr, "kes show: unknown option %s\n", arg.c_str());
      return 2;
    } else {
      codes.push_back(arg);
    }
  }
  if (codes.empty()) {
    std::fprintf(stderr, "usage: kes show [--flags] CODE...\n");
    return 2;
  }
  // The deleted-code list is loaded once and shared by every report through options.
  kes::display::DeletedCodeList deleted(programPath("data/deletes.dat"));
  deleted.load();
  options.deletedCodes = &deleted;
  int status = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    std::string text = codes[i];
    // The text is upper-cased before parsing, so a code typed with lowercase letters is accepted.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    PackedCode code = PackedCode::FromText(text);
    if (!code.IsValid()) {
      std::fprintf(stderr, "kes show: \"%s\" is not a code\n", codes[i].c_str());
      status = 2;
      continue;
    }
    // The separator goes before every report except the first, so the output never ends with a
    // blank line.
    if (i > 0) std::fputs("\n", stdout);
    std::fputs(showReport(code, options).c_str(), stdout);
    // A code that parses but is absent from g_index still gets its report and only sets the status
    // to 1; an earlier 2 is kept.
    if (!g_index->Contains(code) && status == 0) status = 1;
  }
  return status;
}

const CommandRegistrar kShow("show",
                             "[--flags] CODE...  description, record types and tabular section "
                             "of each code (V10# reads V10 as ICD-10-CM)",
                             runShow);

}  // namespace
}  // namespace kes::tool
