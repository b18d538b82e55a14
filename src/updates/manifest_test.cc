/*
 * Tests manifest reading on literal lines and texts: how fields are split and sizes bounded, the
 * version test of isOffered, the de-duplication and cap of parseManifest, and the serverLines and
 * leadingInteger helpers it relies on. Each table test runs its cases under SCOPED_TRACE, so a
 * failure names its input.
 */
#include "updates/manifest.h"

#include <gtest/gtest.h>

#include "updates/text_lines.h"

namespace kes::updates {
namespace {

TEST(ManifestLine, ReadsTheEightFields) {
  auto item =
      parseManifestLine("2013_3_002b^16^X^ICD-10 update^New codes^dir/pkg.tar.xz^dir/v.txt^4200");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->id, "2013_3_002B");
  EXPECT_EQ(item->edition, 16);
  EXPECT_EQ(item->flag, 'X');
  EXPECT_EQ(item->name, "ICD-10 update");
  EXPECT_EQ(item->description, "New codes");
  EXPECT_EQ(item->packagePath, "dir/pkg.tar.xz");
  EXPECT_EQ(item->versionsPath, "dir/v.txt");
  EXPECT_EQ(item->size, 4200);
}

TEST(ManifestLine, FieldCountsAndOddValues) {
  struct Case {
    const char* line;
    bool parsed;
    int64_t size;
    std::string versionsPath;
  } cases[] = {
      {"// 2013_3_002^16^X^n^d^dir/p^v^1", false, 0, ""},
      {"2013_3_002^16^X^n^d^dir/p", false, 0, ""},  // six fields
      {"2013_3_002^16^X^n^d^dir/p^", true, 0, ""},  // seven fields: size 0
      {"2013_3_002^16^X^n^d^dir/p^v", true, 0, "v"},
      {"2013_3_002^16^X^n^d^dir/p^v^12 MB^x", true, 12, "v"},  // the size is the rest
      {"2013_3_002^16^X^n^d^dir/p^v^-5", true, 0, "v"},
      {"2013_3_002^16^X^n^d^dir/p^v^99999999999999999999999", true, kMaxItemSize, "v"},
  };
  // A "//" line and a six-field line are refused. A trailing '^' makes an empty seventh field and
  // no size. "-5" is raised to 0 by the clamp, and the over-long number is expected to come out as
  // kMaxItemSize.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto item = parseManifestLine(c.line);
    ASSERT_EQ(bool(item), c.parsed);
    if (!item) continue;
    EXPECT_EQ(item->size, c.size);
    EXPECT_EQ(item->versionsPath, c.versionsPath);
  }
}

TEST(ManifestOffer, ComparesWithTheInstalledVersion) {
  struct Case {
    const char* version;
    const char* id;
    int edition;
    bool offered;
  } cases[] = {
      {"Version 2013.3.001", "2013_3_002", 16, true},
      {"Version 2013.3.001", "2013_3_001", 16, false},  // not newer
      {"Version 2013.3.001", "2013_4_001", 16, false},  // other release
      {"Version 2013.3.001", "2013_3_002", 17, false},  // later edition
      {"Version 2013.3.001", "2013_3_002", 3, true},
      {"Version 2013.3.001", "2013_3", 16, false},       // shorter than the installed version
      {"Version 2013.3.001a", "2013_3_001B", 16, true},  // compared in upper case
      {"", "2011_1_001", 16, true},                      // nothing installed yet
      {"", "", 16, false},
      {"Version 2013", "2014", 16, true},  // fewer than two parts: no prefix test
  };
  // "Version 2013" becomes "2013", which has no underscore, so no prefix applies and "2014" >
  // "2013" is offered; "2013.3.001a" becomes "2013_3_001A", which is older than "2013_3_001B".
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " / " + c.id);
    ManifestItem item;
    item.id = c.id;
    item.edition = c.edition;
    // Variant 16 is passed for every case, so edition 17 is the only one above it.
    EXPECT_EQ(isOffered(item, c.version, 16), c.offered);
  }
}

TEST(Manifest, KeepsOfferedLinesInOrderUpToTwenty) {
  // The comment line is skipped, and 2013_3_001 equals the installed version, so it is not offered
  // and the first listed item is n0.
  std::string text = "// comment\r\n2013_3_001^16^X^old^d^dir/old^^5\r\n";
  for (int i = 0; i < 23; ++i) {
    text +=
        "2013_3_" + std::to_string(100 + i) + "^16^X^n" + std::to_string(i) + "^d^dir/p^^10\r\n";
  }
  Manifest m = parseManifest(text, "Version 2013.3.001", 16);
  ASSERT_EQ(m.items.size(), kMaxOfferedItems);
  EXPECT_EQ(m.items.front().name, "n0");
  EXPECT_EQ(m.items.back().name, "n19");
  EXPECT_EQ(m.notListed, 3u);
  EXPECT_EQ(m.totalWeight, 200);
}

TEST(Manifest, APackageListedTwiceIsOfferedOnce) {
  Manifest m = parseManifest(
      "2013_3_002^16^X^first^d^dir/a^^10\n2013_3_003^16^X^b^d^dir/b^^10\n"
      "2013_3_002^16^X^again^d^dir/a^^10\n",
      "Version 2013.3.001", 16);
  // The second 2013_3_002 line is dropped, so its name "again" is never kept and the weight is 10
  // + 10.
  ASSERT_EQ(m.items.size(), 2u);
  EXPECT_EQ(m.items[0].name, "first");
  EXPECT_EQ(m.repeated, std::vector<std::string>{"2013_3_002"});
  EXPECT_EQ(m.totalWeight, 20);
}

TEST(ServerLines, CutsLongLinesAndStripsCarriageReturns) {
  std::string longLine(1500, 'a');
  const std::string text = "one\r\n" + longLine + "\ntwo";
  auto lines = serverLines(text);
  // Three lines: the long line is cut to kMaxServerLine and its remainder does not become a line
  // of its own; the last line needs no line end.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1].size(), kMaxServerLine);
  EXPECT_EQ(lines[2], "two");
}

TEST(LeadingInteger, ReadsLikeAtoi) {
  // Leading blanks are skipped and reading stops at the first non-digit; text without a number
  // gives 0.
  EXPECT_EQ(leadingInteger("  42abc"), 42);
  EXPECT_EQ(leadingInteger("-7"), -7);
  EXPECT_EQ(leadingInteger("abc"), 0);
  EXPECT_EQ(leadingInteger(""), 0);
}

}  // namespace
}  // namespace kes::updates
