/*
 * Tests the edit-data parsers and selectors. It covers NCCI rationale-to-reason mapping,
 * procedure-to-procedure rows and the edits in force at an edition date, add-on primary code
 * ranges, the NCCI manifest, and backward GEM rows added where the forward mapping lacks them.
 */
#include <gtest/gtest.h>

#include "editdata/ncci_files.h"
#include "editdata/ncci_tables.h"
#include "editdata/reverse_gem.h"
#include "model/code_model.h"

namespace kesdata {
namespace {

TEST(NcciTables, RationaleTextsMapToTheReasonTable) {
  // Matching ignores letter case, and longer historical wordings map to the same reasons.
  // Unrecognised or empty text gives reason 0.
  const std::vector<std::pair<const char*, int>> cases = {
      {"Standard preparation/monitoring services for anesthesia", 1},
      {"Anesthesia service included in surgical procedure", 2},
      {"Standards of medical / surgical practice", 3},
      {"HCPCS/CPT procedure code definition", 4},
      {"CPT Manual or CMS manual coding instruction", 5},
      {"CPT separate procedure definition", 6},
      {"Gender-specific procedures", 7},
      {"More extensive procedure", 8},
      {"Sequential procedure", 9},
      {"With/without services", 10},
      {"Laboratory panel", 11},
      {"Mutually exclusive procedures", 12},
      {"Misuse of column two code with column one code", 13},
      {"MUTUALLY EXCLUSIVE PROCEDURES", 12},
      {"Gender-Specific Procedures formerly Designation of Sex", 7},
      {"Inappropriate Interpretation of CPT Code Definition", 13},
      {"Deleted/not used", 0},
      {"", 0},
  };
  for (const auto& [text, reason] : cases) EXPECT_EQ(cciReasonOfRationale(text), reason) << text;
}

TEST(NcciTables, PtpRowsAfterTheHeaderAndEditsInForce) {
  ParseIssues issues;
  auto rows = parsePtpTable(
      "Copyright line\nColumn 1\tColumn 2\t*\tEffective Date\tDeletion Date\tModifier\tRationale\n"
      "11000\t11004\t\t20170101\t*\t1\tMutually exclusive procedures\n"
      "11000\t11004\t\t20180101\t*\t0\tMutually exclusive procedures\n"  // a later row of the same pair
      "99202\t99212\t\t20120101\t20171231\t0\tMutually exclusive procedures\n"
      "99224\t99218\t\t20170101\t20191231\t9\tMore extensive procedure\n"
      "11000\tbad\t\t20170101\t*\t1\tx\n"
      "11000\t10060\t\t20170101\t*\t2\tx\n"
      "G0463\t99211\t*\t19960101\t*\t1\n",
      &issues);
  ASSERT_EQ(rows.size(), 5u);
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].line, 7u);
  EXPECT_EQ(issues[1].why, "the modifier indicator is not 0, 1 or 9");
  EXPECT_EQ(rows[4].reason, 0);
  // For the 11000/11004 pair, the row effective 20180101 replaces the 20170101 row, so modifier 0
  // wins. 99224 stays because its deletion 20191231 is on or after the edition date. Output is in
  // text order of the pair: 11000, 99224, G0463.
  auto edits = cciEditsInForce(rows, 20190101);
  ASSERT_EQ(edits.size(), 3u);  // the pair deleted in 2017 is gone
  EXPECT_EQ(edits[0].column1, PackedCode::FromText("11000"));
  EXPECT_EQ(edits[0].modifier, 0);
  EXPECT_EQ(edits[1].modifier, 9);
  EXPECT_EQ(edits[2].column1, PackedCode::FromText("G0463"));
}

TEST(NcciTables, PrimaryProcedureListsCollapseRuns) {
  ParseIssues issues;
  auto rows = parseAddOnTable(
      "Add-on Code\tPrimary Code\tType\tEffective\tDeletion\n"
      "11001\t11000\t1\t20130101\t*\n11001\t10061\t1\t20130101\t*\n11001\t10060\t1\t20130101\t*\n"
      "11001\t11004\t1\t20130101\t*\n11001\tCCCCC\t2\t20130101\t*\n11001\tG0008\t3\t20130101\t*\n"
      "90461\t99211\t1\t20100101\t20161231\n90461\t90460\t1\t20130101\t*\n90461\t90460\t4\t20130101\t*\n",
      &issues);
  ASSERT_EQ(issues.size(), 1u);
  // For 11001, 10060 and 10061 are consecutive and merge into one range. 11000 and 11004 stay
  // separate, and G0008 is never merged. For 90461, 99211 was deleted before the edition and 90460
  // collapses to one entry.
  auto lists = primaryProcedureLists(rows, 20190101);
  ASSERT_EQ(lists.size(), 2u);
  auto text = [](const kes::edits::PrimaryPxEntry& e) { return e.first.ToText() + ".." + e.last.ToText(); };
  std::vector<std::string> got;
  for (const auto& e : lists[PackedCode::FromText("11001")]) got.push_back(text(e));
  EXPECT_EQ(got, (std::vector<std::string>{"10060..10061", "11000..11000", "11004..11004", "G0008..G0008"}));
  ASSERT_EQ(lists[PackedCode::FromText("90461")].size(), 1u);
}

TEST(NcciTables, ManifestLinesAndTheirMistakes) {
  ParseIssues issues;
  auto m = parseNcciManifest(
      "# comment\nCCI\t0\t20190101\tv25 practitioner\ta.txt\tb.txt\nCCI\t4\t20190101\tx\tc.txt\n"
      "CCI\t0\t20190101\tagain\tc.txt\nCCI\t1\t2019\tx\tc.txt\nADDON\t20190101\taoc.txt\nOTHER\n",
      "/base", &issues);
  ASSERT_EQ(m.dataSets.size(), 1u);
  EXPECT_EQ(m.dataSets[0].label, "v25 practitioner");
  EXPECT_EQ(m.dataSets[0].files, (std::vector<std::filesystem::path>{"/base/a.txt", "/base/b.txt"}));
  ASSERT_EQ(m.addOns.size(), 1u);
  EXPECT_EQ(m.addOns[0].editionDate, 20190101);
  EXPECT_EQ(issues.size(), 4u);
}

TEST(BackwardGem, AddsOnlyWhatTheForwardMappingLacks) {
  CodeModel model;
  Code e119;
  e119.text = "E11.9";
  Code* code = model.icd10cm.add(e119);
  ASSERT_NE(code, nullptr);
  for (const char* text : {"250.00", "250.02"}) {
    Code c;
    c.text = text;
    ASSERT_NE(model.icd9Dx.add(c), nullptr);
  }
  // E11.9's forward mapping already holds 250.00, so the 25000 row must add nothing. The second
  // mapping list starts empty.
  code->records.icd9Map.emplace();
  code->records.icd9Map->first.push_back(PackedCode::FromText("250.00"));
  ParseIssues issues;
  auto entries = parseBackwardGem("25000 E119 00000\n25002 E119 10000\n25002 E119 10000\n7999 NoDx 01000\n"
                                  "40199 E1165 10000\nbad line\n",
                                  &issues);
  EXPECT_EQ(entries.size(), 4u);
  EXPECT_EQ(issues.size(), 1u);
  EXPECT_EQ(addBackwardGemMappings(entries, model), 1u);  // 250.02 once; 401.99 and E11.65 are unknown
  EXPECT_EQ(code->records.icd9Map->second, std::vector<PackedCode>{PackedCode::FromText("250.02")});
}

}  // namespace
}  // namespace kesdata
