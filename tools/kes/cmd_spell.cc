// `kes spell TEXT...`: the words of a query that the spelling check reports, each followed
// by its suggestions in order.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "search/spelling.h"
#include "search/word_normalize.h"
#include "tabular_text.h"

namespace kes::tool {
namespace {

int runSpell(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += (text.empty() ? "" : " ") + fromTerminal(a);
  if (text.empty()) {
    std::fprintf(stderr, "usage: kes spell TEXT...\n");
    return 2;
  }
  const std::string query = kes::search::normalizeQuery(kes::search::toUpper(text));
  std::vector<std::string> report;
  if (!kes::search::checkQuery(kes::search::programSpellingFile(), query, report)) {
    std::fprintf(stderr, "no word reported in \"%s\"\n", toTerminal(query).c_str());
    return 0;
  }
  for (const auto& entry : report) std::printf("%s\n", toTerminal(entry).c_str());
  return 1;
}

const CommandRegistrar kSpell("spell", "TEXT...  words the spelling check reports, with their suggestions",
                              runSpell);

}  // namespace
}  // namespace kes::tool
