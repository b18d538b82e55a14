/*
 * Tests the deleted-codes compiler from parsed source data to the viewer. It covers turning the
 * ICD-10-CM conversion table into cross-references and deriving deletion lines for ICD-10-CM,
 * ICD-9-CM and HCPCS. It also writes deletes.dat text and loads it back through
 * kes::display::DeletedCodeList, as the lookup window does. The last test opens the real compiled
 * data file and is skipped when no compiled data exists.
 */
#include "derive/deleted_codes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "display/deleted_codes.h"
#include "io/text.h"

namespace kesdata {
namespace {

// A worksheet and its shared strings as the conversion table stores them: a title row, the
// heading row, then current code, year and previous codes (shared, inline and rich text).
constexpr std::string_view kStrings =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<si><t>Current code assignment</t></si><si><t>Previous Code(s) Assignment</t></si>)"
    R"(<si><t>E08.3211</t></si><si><r><t>E08.</t></r><r><t>321</t></r></si>)"
    R"(<si><t>M84.750A</t></si><si><t>S72.8X1A, S72.8X2A</t></si></sst>)";
// Row 4's current code is shared string 2, and its previous code is rich-text string 3, whose runs
// join to "E08.321". Row 5 uses an inline string, and row 6's previous codes are one
// comma-separated cell. Rows 1 and 3 are not entries, which is why the table has three entries.
constexpr std::string_view kSheet =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>The National Center publishes...</t></is></c></row>)"
    R"(<row r="3"><c r="A3" t="s"><v>0</v></c><c r="C3" t="s"><v>1</v></c></row>)"
    R"(<row r="4"><c r="A4" t="s"><v>2</v></c><c r="B4"><v>2016</v></c><c r="C4" t="s"><v>3</v></c></row>)"
    R"(<row r="5"><c r="A5" t="inlineStr"><is><t>E08.3212</t></is></c><c r="C5" t="s"><v>3</v></c></row>)"
    R"(<row r="6"><c r="A6" t="s"><v>4</v></c><c r="C6" t="s"><v>5</v></c></row>)"
    R"(</sheetData></worksheet>)";

TEST(DeletedCodesCompiler, ConversionTableGivesTheIcd10CrossReferences) {
  const auto table = parseConversionTable(kSheet, kStrings);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.at("E08.3212"), std::vector<std::string>{"E08.321"});
  EXPECT_EQ(table.at("M84.750A"), (std::vector<std::string>{"S72.8X1A", "S72.8X2A"}));

  std::vector<Addendum> addenda = {{AddendumKind::kDelete, {"E08.321", true, "", ""}},
                                   {AddendumKind::kAdd, {"E08.3211", true, "", ""}},
                                   {AddendumKind::kDelete, {"V47.01", false, "", ""}}};
  // The table maps current codes to previous ones, and a deleted code is cross-referred to every
  // current code naming it: E08.321 gets both E08.3211 and E08.3212. V47.01 appears in no row, so
  // its line has no reference. The kAdd addendum yields no line.
  const auto lines = icd10Deletions(addenda, table, "10/01/2016");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].crossReference, "See E08.3211, E08.3212");
  EXPECT_EQ(lines[1].crossReference, "");
}

TEST(DeletedCodesCompiler, Icd9CodesGoneInTheNextRelease) {
  const std::vector<Icd9Release> releases = {
      {"v28", "10/01/2010", {"041.4", "041.5", "173.0"}},
      {"v29", "10/01/2011", {"041.41", "041.49", "041.5", "173.00"}},
      {"v30", "10/01/2012", {"041.41", "041.49", "173.00"}},
  };
  // 173.0 also leaves in v29 and is expected as lines[1]. The v30 deletion 041.5 comes after both
  // v29 deletions, as lines[2].
  const auto lines = icd9Deletions(releases, kDeletedIcd9Vol12);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].code, "041.4");
  // The cross-reference lists the codes of the deleting release that extend the deleted one:
  // 041.41 and 041.49 under 041.4.
  EXPECT_EQ(lines[0].deleted, "10/01/2011 (v29)");
  EXPECT_EQ(lines[0].crossReference, "See 041.41, 041.49");
  EXPECT_EQ(lines[2].code, "041.5");
  EXPECT_EQ(lines[2].deleted, "10/01/2012 (v30)");
  EXPECT_EQ(lines[2].crossReference, "");  // nothing subdivides it
}

TEST(DeletedCodesCompiler, HcpcsCodesTerminatedBeforeTheRelease) {
  HcpcsFile file;
  file.codes = {{"J7000", "", "", ' ', ' ', "", "", "", "20181231", "J7001"},
                {"A4466", "", "", ' ', ' ', "", "", "", "20161231", ""},
                {"G0101", "", "", ' ', ' ', "", "", "", "20191231", ""},  // still valid in 2019
                {"E0100", "", "", ' ', ' ', "", "", "", "", ""}};
  // With year 2019, J7000 (terminated 20181231) and A4466 (20161231) are kept. G0101, ending
  // 20191231, and E0100, with no date, give no line. The date is rewritten from YYYYMMDD to
  // MM/DD/YYYY, and the replacement J7001 becomes "See J7001".
  const auto lines = hcpcsDeletions(file, 2019);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].code, "A4466");
  EXPECT_EQ(lines[1].deleted, "12/31/2018");
  EXPECT_EQ(lines[1].crossReference, "See J7001");
}

// The written file is what the lookup window reads: every code is found in its book.
TEST(DeletedCodesCompiler, FileReadsBackInTheLookup) {
  const std::string text = deletesFileText({{"A4466", kDeletedHcpcs, "12/31/2016", ""},
                                            {"A4466", kDeletedHcpcs, "12/31/2015", "older repeat"},
                                            {"041.4", kDeletedIcd9Vol12, "10/01/2011 (v29)", "See 041.41"},
                                            {"V47.01", kDeletedIcd10, "10/01/2016", ""},
                                            {"E08.321", kDeletedIcd10, "10/01/2016", "See E08.3211"}});
  EXPECT_NE(text.find("V47.01#\tV47.01#\t16384\t"), std::string::npos);
  kes::display::DeletedCodeList list("unused");
  // Five lines load as four entries because A4466 is listed twice in one book. entries()[0] shows
  // the first of the pair, dated 12/31/2016, is the one kept.
  ASSERT_EQ(list.loadBytes(text), 4);
  std::string range;
  EXPECT_TRUE(list.find(PackedCode::FromText("A4466"), range));
  EXPECT_TRUE(list.find(PackedCode::FromText("041.4"), range));
  // V47.01 is found only when packed as ICD-10-CM (type 16). Packed by default it is read as an
  // ICD-9-CM code and misses.
  EXPECT_TRUE(list.find(PackedCode::FromTextAs("V47.01", 16), range));
  EXPECT_FALSE(list.find(PackedCode::FromText("V47.01"), range));  // the ICD-9-CM reading
  EXPECT_TRUE(list.find(PackedCode::FromTextAs("E08.321", 16), range));
  EXPECT_EQ(list.entries()[0].deleted, "12/31/2016");
}

// The compiled data folder holds the three books' deletions (skipped without compiled data).
TEST(DeletedCodesCompiler, CompiledListCoversEveryBook) {
  // KES_TEST_PROG_DIR is a compile-time definition giving the program folder that holds the
  // compiled data.
  const std::string path = std::string(KES_TEST_PROG_DIR) + "/data/deletes.dat";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no compiled data";
  kes::display::DeletedCodeList list(path);
  ASSERT_GT(list.load(), 500);
  // The list's code types must be exactly the four books, so a stage that lost one book's source
  // would fail here.
  EXPECT_EQ(list.codeTypes(), uint32_t(CT_HCPCS | CT_ICD9_VOL12 | CT_ICD9_VOL3 | CT_ICD10CM));
  std::string text;
  EXPECT_TRUE(list.find(PackedCode::FromTextAs("E08.321", 16), text));
  EXPECT_TRUE(list.find(PackedCode::FromText("041.4"), text));
  EXPECT_TRUE(list.find(PackedCode::FromText("A4466"), text));
}

}  // namespace
}  // namespace kesdata
