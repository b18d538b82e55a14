// Measures how well the word search finds what coders look for: each query of a list is run
// through the word-search engine over a compiled data folder, and a query counts as found
// when a code of the expected family (the expected text is a code or a code prefix) ranks
// first (top-1) or among the first ten (top-10).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kes::search {
class DoSearchResults;
}

namespace searcheval {

struct EvalQuery {
  std::string mode;  // icd10, icd9, icd9proc, cpt, hcpcs
  std::string query;  // UTF-8, as a coder types it
  std::string expected;
  std::string tag;  // a subset the query belongs to ("eponym"); may be empty
};

// The code types (category mask) of a mode; nothing for an unknown mode.
std::optional<uint32_t> modeMask(std::string_view mode);

// Reads "mode<TAB>query<TAB>expected[<TAB>tag]" lines; blank lines and lines starting with
// "#" are skipped. Malformed lines are reported in `errors` ("line N: why").
std::vector<EvalQuery> parseQueries(std::string_view text, std::vector<std::string>& errors);

// True when `code` (as printed, "S52.501A") belongs to the family `expected` ("S52.5",
// "S52501A", "410"): prefix comparison ignoring dots and letter case.
bool inFamily(std::string_view code, std::string_view expected);

inline constexpr size_t kShownCodes = 5;

struct QueryOutcome {
  size_t rank = 0;  // 1-based rank of the first code of the family; 0 when not found at all
  std::vector<std::string> top;  // the first codes found, each as "code:weight"
};

struct Tally {
  int queries = 0, top1 = 0, top10 = 0, found = 0;
  void add(size_t rank) {
    ++queries;
    if (rank == 1) ++top1;
    if (rank >= 1 && rank <= 10) ++top10;
    if (rank >= 1) ++found;
  }
};

QueryOutcome runQuery(kes::search::DoSearchResults& engine, const EvalQuery& q);

}  // namespace searcheval
