/*
 * Checks how a line is cut into switches, whether the server runs, and how the arguments are
 * joined into one line.
 */
#include "server/command_line.h"

#include <gtest/gtest.h>

namespace kes::server {
namespace {

TEST(CommandLine, PiecesMatchWholeWithoutCaseAndTheLastDecidesWhetherTheServerRuns) {
  using S = Switch;
  struct Case {
    const char* line;
    std::vector<Switch> switches;
    bool runs;
  };
  // Each case gives the line, the switches expected in order, and whether the server runs; e.g.
  // "-Embedding -nonsense" cuts into "Embedding " and "nonsense", neither a whole name, so nothing
  // is recognised.
  const Case cases[] = {
      {"", {}, false},
      {"-Embedding", {S::Embedding}, true},
      {"/embedding", {S::Embedding}, true},
      {"-RegServer", {S::RegServer}, false},
      {"/UNREGSERVER", {S::UnRegServer}, false},
      {"-RegServerNotify", {S::RegServerNotify}, false},
      {"/UnRegServerNotify", {S::UnRegServerNotify}, false},
      {"-RegServer ", {}, false},  // a trailing blank is part of the piece
      {"-RegServer -Embedding", {S::Embedding}, true},
      {"-Embedding/RegServer", {S::Embedding, S::RegServer}, false},
      {"/RegServer-Embedding", {S::RegServer, S::Embedding}, true},
      {"-nonsense-Embedding", {S::Embedding}, true},
      {"-Embedding -nonsense", {}, false},
      {"--help", {}, false},
      {"-Embeddings", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine line = parseCommandLine(c.line);
    EXPECT_EQ(line.switches, c.switches);
    EXPECT_EQ(line.runServer, c.runs);
  }
}

TEST(CommandLine, ArgumentsAreJoinedByBlanksAsOneLine) {
  const char* argv[] = {"/opt/kes-1/zorv", "-RegServer", "-Embedding"};
  EXPECT_EQ(joinArguments(3, argv), "-RegServer -Embedding");
  // With argc 1 only the program name is there, so the line is empty.
  EXPECT_EQ(joinArguments(1, argv), "");
}

}  // namespace
}  // namespace kes::server
