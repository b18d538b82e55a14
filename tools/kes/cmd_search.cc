// `kes search [--mode MASK] [--cap N] TEXT...|-`: the word-search result lines of a query, or
// of every line of standard input (`-`), each query's lines followed by an empty line.
#include <cstdio>
#include <iostream>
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

// Searches one query as the lookup dialog does and prints its lines; the engine's result.
std::string joinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

int searchOne(kes::search::DoSearchResults& engine, const std::string& text, long mask, long cap,
              std::string& searched) {
  // The lookup dialog's rewrite of the upper-cased query comes first.
  searched = kes::search::normalizeQuery(kes::search::toUpper(text));
  std::vector<std::string_view> lines;
  const int result = engine.searchLines(static_cast<uint32_t>(mask), searched, lines, static_cast<int>(cap));
  for (std::string_view line : lines) {
    std::fputs(toTerminal(line).c_str(), stdout);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stdout);
  }
  return result;
}

int runSearch(const std::vector<std::string>& args) {
  long mask = 31, cap = 1000;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if ((arg == "--mode" || arg == "--cap") && i + 1 < args.size()) {
      long& target = arg == "--mode" ? mask : cap;
      if (!parseNumber(args[++i], 1, arg == "--mode" ? 255 : 10000, target)) {
        std::fprintf(stderr, "kes search: bad value for %s: %s\n", arg.c_str(), args[i].c_str());
        return 2;
      }
    } else {
      words.push_back(fromTerminal(arg));
    }
  }
  if (words.empty()) {
    std::fprintf(stderr, "usage: kes search [--mode MASK] [--cap N] TEXT...|-\n");
    return 2;
  }
  kes::search::DoSearchResults engine;
  std::string searched;
  if (words.size() == 1 && words[0] == "-") {
    // One engine for every query, as one lookup window keeps its engine.
    for (std::string line; std::getline(std::cin, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      searchOne(engine, fromTerminal(line), mask, cap, searched);
      std::fputc('\n', stdout);
    }
    return 0;
  }
  const int result = searchOne(engine, joinWords(words), mask, cap, searched);
  std::fprintf(stderr, "result %d, query \"%s\", %zu codes ranked\n", result, toTerminal(searched).c_str(),
               engine.results().size());
  return result == 0 || result == kes::search::kTooManyResults ? 1 : 0;
}

const CommandRegistrar kSearch("search",
                               "[--mode MASK] [--cap N] TEXT...|-  word-search result lines (MASK: code "
                               "types, default 31; N: most codes, default 1000; -: one query per line of "
                               "standard input, each query's lines ended by an empty line)",
                               runSearch);

}  // namespace
}  // namespace kes::tool
