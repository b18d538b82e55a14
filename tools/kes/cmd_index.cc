// `kes index --type T [--count] [--listing] TEXT...`: the alphabetic-index result lines.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "codes/code_types.h"
#include "command.h"
#include "search/index_search.h"
#include "tabular_text.h"

namespace kes::tool {
namespace {

// Maps a type name or its numeric alias to the code-type constant; any other value gives 0, which
// runIndex still passes to the search.
uint32_t parseType(const std::string& t) {
  if (t == "i9" || t == "1") return CT_ICD9_VOL12;
  if (t == "i9p" || t == "2") return CT_ICD9_VOL3;
  if (t == "cpt" || t == "4") return CT_CPT;
  if (t == "hcpcs" || t == "8") return CT_HCPCS;
  if (t == "i10" || t == "16") return CT_ICD10CM;
  return 0;
}

// Collects --type, --count and --listing; every other word joins the search text with single
// spaces after conversion from the terminal's encoding.
int runIndex(const std::vector<std::string>& args) {
  uint32_t type = 0;
  bool countOnly = false, listing = false, typeGiven = false;
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--type" && i + 1 < args.size()) {
      type = parseType(args[++i]);
      typeGiven = true;
    } else if (args[i] == "--count") {
      countOnly = true;
    } else if (args[i] == "--listing") {
      listing = true;
    } else {
      text += (text.empty() ? "" : " ") + fromTerminal(args[i]);
    }
  }
  // --type must appear, even with an unknown value, and the text must not be empty; otherwise the
  // usage is printed and the status is 2.
  if (!typeGiven || text.empty()) {
    std::fprintf(stderr, "usage: kes index --type i9|i9p|i10|cpt|hcpcs [--count] [--listing] TEXT...\n");
    return 2;
  }
  kes::search::CIFSearch search;
  std::vector<std::string> lines;
  // The search fills the lines and returns the count; the status is 0 only for a positive count,
  // so a script sees 1 when nothing was found.
  const int count = search.search(text, type, countOnly, &lines, listing);
  for (const auto& line : lines) std::printf("%s\n", toTerminal(line).c_str());
  std::fprintf(stderr, "count %d, searched \"%s\"\n", count, toTerminal(text).c_str());
  return count > 0 ? 0 : 1;
}

const CommandRegistrar kIndex("index",
                              "--type i9|i9p|i10|cpt|hcpcs [--count] [--listing] TEXT...  alphabetic-index "
                              "result lines",
                              runIndex);

}  // namespace
}  // namespace kes::tool
