// search-eval: runs evaluation queries through the word search over a compiled data folder
// and prints, per query file, mode and subset, how often the expected code family ranks
// first (top-1), among the first ten (top-10), or at all.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "search/code_catalog.h"
#include "search/word_search.h"
#include "search_eval.h"

namespace {

// Rates are percentages of the tally's queries, and 0 for an empty tally so nothing is divided by
// zero. Fixed widths keep the columns aligned across subsets.
void printRate(const std::string& name, const searcheval::Tally& t) {
  auto pct = [&](int n) { return t.queries ? 100.0 * n / t.queries : 0.0; };
  std::cout << "  " << std::left << std::setw(16) << name << std::right << std::setw(6) << t.queries << "  top-1 "
            << std::fixed << std::setprecision(1) << std::setw(5) << pct(t.top1) << "%  top-10 " << std::setw(5)
            << pct(t.top10) << "%  found " << std::setw(5) << pct(t.found) << "%\n";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Measures the word search over a compiled data folder"};
  std::string dataDir;
  std::vector<std::string> queryFiles;
  bool verbose = false;
  app.add_option("--data", dataDir, "compiled data folder")->required()->check(CLI::ExistingDirectory);
  app.add_option("--queries", queryFiles, "query files (mode, query, expected code or prefix, optional subset)")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_flag("--verbose", verbose, "list the queries whose code family is not first");
  CLI11_PARSE(app, argc, argv);
  // The option is required and must name an existing directory, so it is never empty here and
  // back() is safe.
  if (dataDir.back() != '/') dataDir += '/';

  kes::search::NoCatalog catalog;
  kes::search::DoSearchResults engine(dataDir, catalog);
  bool clean = true;
  for (const std::string& file : queryFiles) {
    // Read in binary so line endings reach parseQueries unchanged; it strips a trailing '\r'
    // itself.
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::vector<std::string> errors;
    const std::vector<searcheval::EvalQuery> queries = searcheval::parseQueries(buffer.str(), errors);
    for (const std::string& e : errors) std::cerr << file << ": " << e << "\n";
    // Malformed lines don't stop the run. Their file's valid queries are still measured, but the
    // exit status becomes 1.
    clean = clean && errors.empty();

    std::map<std::string, searcheval::Tally> bySubset;
    searcheval::Tally overall;
    for (const searcheval::EvalQuery& q : queries) {
      const searcheval::QueryOutcome outcome = searcheval::runQuery(engine, q);
      // Every query counts toward its mode, and tagged queries count again under "mode tag". The
      // std::map prints subsets in name order, before the overall line.
      bySubset[q.mode].add(outcome.rank);
      if (!q.tag.empty()) bySubset[q.mode + " " + q.tag].add(outcome.rank);
      overall.add(outcome.rank);
      // The labels mean: MISS for no code of the family at all, LOW for rank beyond ten, TOP10 for
      // ranks 2 to 10.
      if (verbose && outcome.rank != 1) {
        std::cout << (outcome.rank == 0 ? "MISS " : outcome.rank > 10 ? "LOW " : "TOP10 ") << q.mode << " \"" << q.query
                  << "\" expected " << q.expected << " rank " << outcome.rank << " got";
        for (const std::string& c : outcome.top) std::cout << " " << c;
        std::cout << "\n";
      }
    }
    std::cout << file << "\n";
    for (const auto& [subset, tally] : bySubset) printRate(subset, tally);
    printRate("overall", overall);
  }
  return clean ? 0 : 1;
}
