/*
 * Reads query lists, maps modes to code-type masks, and runs each query through the word-search
 * engine to find where the first code of the expected family ranks. parseQueries rejects unknown
 * modes, and runQuery depends on that because it dereferences modeMask without checking. inFamily
 * compares codes after normalizedCode removes dots and upper-cases ASCII letters.
 */
#include "search_eval.h"

#include <algorithm>

#include "codes/code_page.h"
#include "search/word_normalize.h"
#include "search/word_search.h"

namespace searcheval {

namespace {

std::string normalizedCode(std::string_view code) {
  std::string r;
  for (char c : code) {
    if (c == '.') continue;
    // Subtracting 32 upper-cases an ASCII letter; all other bytes, digits included, pass
    // unchanged.
    r += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  return r;
}

}  // namespace

std::optional<uint32_t> modeMask(std::string_view mode) {
  // Each mode is a single bit, and the lookup is case-sensitive. std::less<> lets find take a
  // string_view without building a string.
  static const std::map<std::string, uint32_t, std::less<>> kModes = {
      {"icd9", 1}, {"icd9proc", 2}, {"cpt", 4}, {"hcpcs", 8}, {"icd10", 16}};
  auto it = kModes.find(mode);
  if (it == kModes.end()) return std::nullopt;
  return it->second;
}

std::vector<EvalQuery> parseQueries(std::string_view text, std::vector<std::string>& errors) {
  std::vector<EvalQuery> queries;
  size_t lineNo = 0, pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // After the last line pos passes text.size(), which ends the loop even without a final
    // newline.
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    size_t t1 = line.find('\t');
    // Without a second tab the line has fewer than three fields. When t1 is already npos it is
    // carried into t2.
    size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos) {
      errors.push_back("line " + std::to_string(lineNo) + ": not three tab-separated fields");
      continue;
    }
    const size_t t3 = line.find('\t', t2 + 1);
    // The tag is optional. When there is no third tab, substr with npos takes the rest of the line
    // as the expected code, and any further tabs end up inside the tag.
    EvalQuery q{std::string(line.substr(0, t1)), std::string(line.substr(t1 + 1, t2 - t1 - 1)),
                std::string(line.substr(t2 + 1, t3 == std::string_view::npos ? t3 : t3 - t2 - 1)),
                t3 == std::string_view::npos ? std::string() : std::string(line.substr(t3 + 1))};
    if (!modeMask(q.mode)) {
      errors.push_back("line " + std::to_string(lineNo) + ": unknown mode \"" + q.mode + "\"");
      continue;
    }
    if (q.query.empty() || q.expected.empty()) {
      errors.push_back("line " + std::to_string(lineNo) + ": empty query or expected code");
      continue;
    }
    queries.push_back(std::move(q));
  }
  return queries;
}

bool inFamily(std::string_view code, std::string_view expected) {
  std::string c = normalizedCode(code), e = normalizedCode(expected);
  // An empty expected code never matches. Without this check every code would start with it.
  return !e.empty() && c.starts_with(e);
}

QueryOutcome runQuery(kes::search::DoSearchResults& engine, const EvalQuery& q) {
  QueryOutcome outcome;
  // The lookup dialog rewrites the upper-cased query before it searches; every code found
  // is ranked, to tell a low rank from none.
  std::string text = kes::search::normalizeQuery(kes::search::toUpper(kes::utf8ToCp1252(q.query)));
  // SIZE_MAX asks for every hit to be ranked. Any outcome other than Ranked leaves rank 0 and an
  // empty top list.
  if (engine.rank(*modeMask(q.mode), text, SIZE_MAX) != kes::search::DoSearchResults::RankOutcome::Ranked)
    return outcome;
  const std::vector<kes::search::Hit>& hits = engine.results();
  for (size_t i = 0; i < hits.size(); ++i) {
    std::string code = hits[i].code.ToText();
    // The top list holds the first hits whatever their family, each with its weight.
    if (outcome.top.size() < kShownCodes) outcome.top.push_back(code + ":" + std::to_string(hits[i].weight));
    if (outcome.rank == 0 && inFamily(code, q.expected)) outcome.rank = i + 1;
    // The scan stops only once the family's rank is known and the top list is full. A query whose
    // family never appears scans every hit.
    if (outcome.rank != 0 && outcome.top.size() >= kShownCodes) break;
  }
  return outcome;
}

}  // namespace searcheval
