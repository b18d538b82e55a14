/*
 * Joins the argument words with single blanks and converts the result with utf8ToAnsi for the
 * search engines.
 */
#include "query_text.h"

#include "search/code_page.h"

namespace kes::tool {

std::string queryOf(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return kes::search::utf8ToAnsi(text);
}

}  // namespace kes::tool
