/*
 * Builds the bytes of searchresults.ids from a data folder. For each index word it also counts the
 * distinct codes, by code type, that its term, synonym and root-family hit lists reach together.
 * wordIdsFileFor reads the source files, counts with an engine that has no catalog, and passes the
 * counts on to makeWordIds.
 */
#include "search/term_counts.h"

#include <algorithm>
#include <bit>

#include "search/code_catalog.h"
#include "search/code_map.h"
#include "search/data_reader.h"
#include "search/word_normalize.h"

namespace kes::search {

std::vector<TermCounts> countTermCodes(DoSearchResults& engine, const WordIndex& index) {
  std::vector<TermCounts> counts(index.size());
  std::vector<Hit> hits;
  std::vector<uint64_t> codes[5];
  for (size_t e = 0; e < index.size(); ++e) {
    // Every entry starts unknown, and every word skipped below stays that way.
    counts[e].fill(kUnknownTermCount);
    const std::string word(index.word(e));
    if (word.empty() || word.size() > kTermMax) continue;  // a term is cut shorter
    const auto words = engine.termWords(word);
    hits.clear();
    engine.fetchHitList(words[0], WordType::Term, hits);
    engine.fetchHitList(words[1], WordType::Synonym, hits);
    engine.fetchHitList(words[2], WordType::RootFamily, hits);
    // Reaching kMaxHits may mean a list was cut short, which would make the counts too low.
    if (hits.size() >= kMaxHits) continue;  // the lists may have reached their limit
    for (auto& c : codes) c.clear();
    for (const Hit& h : hits) {
      if (h.code.CodeType() == CT_NONE) continue;
      // Each code type is taken as a single bit whose position picks the bucket: type 0x4 goes to
      // codes[2].
      codes[std::countr_zero(h.code.CodeType())].push_back(CodeMap::keyOf(h.code));
    }
    for (size_t t = 0; t < 5; ++t) {
      // Sorting and then removing duplicates counts each code once, however many lists or hit
      // records reach it.
      std::sort(codes[t].begin(), codes[t].end());
      counts[e][t] = static_cast<uint16_t>(std::unique(codes[t].begin(), codes[t].end()) - codes[t].begin());
    }
  }
  return counts;
}

std::string wordIdsFileFor(const std::string& dataDir, bool withCounts) {
  std::vector<std::string> sources;
  for (std::string_view name : kWordIdsSources) sources.push_back(readDataFile(dataDir + std::string(name)));
  const std::string hits = readDataFile(dataDir + "searchresults.dat");
  std::vector<TermCounts> counts;
  if (withCounts) {
    NoCatalog catalog;
    DoSearchResults engine(dataDir, catalog);
    WordIndex index;
    // The counts follow the entries of the first source file, so makeWordIds gets them in that
    // order.
    index.load(sources[0]);
    counts = countTermCodes(engine, index);
  }
  return makeWordIds(std::vector<std::string_view>(sources.begin(), sources.end()), hits, counts);
}

}  // namespace kes::search
