// `kes search [--mode MASK] [--cap N] TEXT...`: the word-search result lines of a query.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "search/word_normalize.h"
#include "search/word_search.h"
#include "tabular_text.h"

namespace kes::tool {
namespace {

bool parseNumber(const std::string& text, long low, long high, long& out) {
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, 0);
  return !text.empty() && *end == '\0' && out >= low && out <= high;
}

int runSearch(const std::vector<std::string>& args) {
  long mask = 31, cap = 1000;
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if ((arg == "--mode" || arg == "--cap") && i + 1 < args.size()) {
      long& target = arg == "--mode" ? mask : cap;
      if (!parseNumber(args[++i], 1, arg == "--mode" ? 255 : 10000, target)) {
        std::fprintf(stderr, "kes search: bad value for %s: %s\n", arg.c_str(), args[i].c_str());
        return 2;
      }
    } else {
      text += (text.empty() ? "" : " ") + fromTerminal(arg);
    }
  }
  if (text.empty()) {
    std::fprintf(stderr, "usage: kes search [--mode MASK] [--cap N] TEXT...\n");
    return 2;
  }
  // The lookup dialog's rewrite of the upper-cased query comes first.
  std::string query = kes::search::normalizeQuery(kes::search::toUpper(text));
  kes::search::DoSearchResults engine;
  std::vector<std::string> lines;
  const int result = engine.search(static_cast<uint32_t>(mask), query, lines, static_cast<int>(cap));
  for (const auto& line : lines) {
    std::fputs(toTerminal(line).c_str(), stdout);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stdout);
  }
  std::fprintf(stderr, "result %d, query \"%s\", %zu codes ranked\n", result, toTerminal(query).c_str(), engine.results().size());
  return result == 0 || result == kes::search::kTooManyResults ? 1 : 0;
}

const CommandRegistrar kSearch("search",
                               "[--mode MASK] [--cap N] TEXT...  word-search result lines (MASK: code "
                               "types, default 31; N: most codes, default 1000)",
                               runSearch);

}  // namespace
}  // namespace kes::tool
