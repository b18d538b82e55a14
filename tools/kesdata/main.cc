// kesdata: compiles the data folder from the public code-set releases (and a licensee's
// CPT and supplement files).
#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>

#include "pipeline/compiler.h"

// Parses the command line, runs the compile, prints the report and the elapsed time, and exits
// with 0 on success and 1 on failure.
int main(int argc, char** argv) {
  CLI::App app{"Compiles the data folder from the public code-set releases"};
  kesdata::CompileOptions options;
  app.add_option("--sources", options.sources, "folder of the public releases")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("--out", options.outDir, "data folder to build (replaced as a whole)")
      ->required();
  // When --cpt, --supplement or --ncci is left out, the option keeps its default in
  // CompileOptions.
  app.add_option("--cpt", options.cptFile, "licensed CPT file (default: the invented sample)")
      ->check(CLI::ExistingFile);
  app.add_option("--supplement", options.supplementFile,
                 "licensed supplement file (default: the invented sample)")
      ->check(CLI::ExistingFile);
  app.add_option("--ncci", options.ncciFile,
                 "manifest of licensed NCCI edit tables (default: the invented sample)")
      ->check(CLI::ExistingFile);
  // CLI11_PARSE returns from main on a parse error or on --help, before anything is compiled.
  CLI11_PARSE(app, argc, argv);

  // The timing covers the compile and the report printing, not the argument parsing.
  auto start = std::chrono::steady_clock::now();
  kesdata::Report report;
  bool ok = kesdata::compileDataFolder(options, report);
  // The report is printed on success and on failure alike, with its errors going to standard
  // error, before the final status line.
  report.print(std::cout);
  report.printErrors(std::cerr);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  (ok ? std::cout : std::cerr) << (ok ? "Data folder written: "
                                      : "kesdata: compile failed; data folder unchanged: ")
                               << options.outDir.string() << " (" << seconds << " s)\n";
  return ok ? 0 : 1;
}
