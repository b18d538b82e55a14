// search-eval: runs the evaluation queries through the word search over a compiled data
// folder and prints the top-1 and top-10 hit rates per mode and overall.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "search/code_catalog.h"
#include "search/word_search.h"
#include "search_eval.h"

namespace {

void printRate(const std::string& name, const searcheval::Tally& t) {
  auto pct = [&](int n) { return t.queries ? 100.0 * n / t.queries : 0.0; };
  std::cout << std::left << std::setw(10) << name << std::right << std::setw(6) << t.queries << "  top-1 "
            << std::fixed << std::setprecision(1) << std::setw(5) << pct(t.top1) << "%  top-10 " << std::setw(5)
            << pct(t.top10) << "%\n";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Measures the word search over a compiled data folder"};
  std::string dataDir, queriesFile;
  bool verbose = false;
  app.add_option("--data", dataDir, "compiled data folder")->required()->check(CLI::ExistingDirectory);
  app.add_option("--queries", queriesFile, "queries (mode, query, expected code or prefix)")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_flag("--verbose", verbose, "list the queries whose code family is not in the top 10");
  CLI11_PARSE(app, argc, argv);
  if (dataDir.back() != '/') dataDir += '/';

  std::ifstream in(queriesFile, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::vector<std::string> errors;
  std::vector<searcheval::EvalQuery> queries = searcheval::parseQueries(buffer.str(), errors);
  for (const std::string& e : errors) std::cerr << queriesFile << ": " << e << "\n";

  kes::search::NoCatalog catalog;
  kes::search::DoSearchResults engine(dataDir, catalog);
  std::map<std::string, searcheval::Tally> byMode;
  searcheval::Tally overall;
  for (const searcheval::EvalQuery& q : queries) {
    searcheval::QueryOutcome outcome = searcheval::runQuery(engine, q);
    byMode[q.mode].add(outcome.rank);
    overall.add(outcome.rank);
    if (verbose && (outcome.rank == 0 || outcome.rank > 10)) {
      std::cout << "MISS " << q.mode << " \"" << q.query << "\" expected " << q.expected << " rank " << outcome.rank
                << " got";
      for (const std::string& c : outcome.top) std::cout << " " << c;
      std::cout << "\n";
    } else if (verbose && outcome.rank > 1) {
      std::cout << "TOP10 " << q.mode << " \"" << q.query << "\" expected " << q.expected << " rank " << outcome.rank
                << " first " << (outcome.top.empty() ? "" : outcome.top.front()) << "\n";
    }
  }
  for (const auto& [mode, tally] : byMode) printRate(mode, tally);
  printRate("overall", overall);
  return errors.empty() ? 0 : 1;
}
