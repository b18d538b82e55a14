/*
 * Tests the CCI reader, the file format, the print report and the sheet content in a temporary
 * world. The fixture writes a code store with descriptions, edition labels for data sets 0 and 2,
 * and CCI files built from edits. Set 0 holds three pairs and set 2 holds one, so switching
 * editions visibly changes which codes have data. Errors are checked through the recording message
 * sink and through the text of cci.log in the test directory.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "edits/cci.h"
#include "edits/cci_sheet_content.h"
#include "edits/testing/world_test.h"
#include "print/print_data.h"
#include "recording_sink.h"
#include "temp_dir.h"
#include "updates/data_versions.h"

namespace {

using kes::edits::CciEdit;
using kes::edits::testing::code;
using kes::edits::testing::described;

class CciTest : public kes::edits::testing::WorldTest {
 protected:
  CciTest() {
    // Descriptions are needed because the print report looks up each pair code's description.
    world.writeStore({described("11000", "Debride skin"), described("11001", "Debride skin add-on"),
                      described("11004", "Debride genitalia"), described("J1100", "Injection"),
                      described("96372", "Injection service")});
    world.setDataVersion("CCI_0", "v24.3 practitioner");
    world.setDataVersion("CCI_2", "v24.2 practitioner");
    // Set 0 pairs 11000 as column 1 with 11001 and with 11004, and J1100 with 96372: five distinct
    // codes in all.
    world.writeCci(0, {edit("11000", "11001", 12, 1), edit("11000", "11004", 20, 9),
                       edit("J1100", "96372", 4, 0)});
    world.writeCci(2, {edit("11001", "11004", 3, 1)});
  }

  static CciEdit edit(const char* column1, const char* column2, int reason, int modifier) {
    return {code(column1), code(column2), reason, modifier};
  }
  std::string log() const { return kes::test::TempDir::read(dir / "cci.log"); }
};

TEST_F(CciTest, GivesThePairsOfBothColumnsAsPairLines) {
  CCI cci;
  cci.loadData(cci.dataSetId());
  EXPECT_EQ(cci.versionLabel(), "v24.3 practitioner");
  // Five index records, one per code of any pair: 11000, 11001, 11004, J1100 and 96372.
  EXPECT_EQ(cci.codeCount(), 5u);
  EXPECT_TRUE(cci.hasComponentData("11000"));
  EXPECT_FALSE(cci.hasGreaterPxData("11000"));
  // Both column-1 pairs appear in code text order, joined by one line feed.
  EXPECT_EQ(cci.getComponentData("11000"), "11001^12^1\n11004^20^9");
  // 11004 is only ever a column-2 code.
  EXPECT_TRUE(cci.hasData("11004"));
  EXPECT_FALSE(cci.hasComponentData("11004"));
  // The column-2 list of 11004 names 11000, with the reason and modifier of that edit.
  EXPECT_EQ(cci.getGreaterPxData("11004"), "11000^20^9");
  EXPECT_EQ(cci.getComponentData("11004"), "");
  EXPECT_FALSE(cci.hasData("99213"));
  EXPECT_TRUE(sink.shown.empty());
}

TEST(CciFormat, ReasonAndModifierTexts) {
  const std::vector<std::tuple<int, const char*>> reasons = {
      {0, "Unknown Reason"}, {1, "Standard Preparation / Monitoring Services"},
      {12, "Mutually Exclusive Procedures"}, {13, "Inappropriate Interpretation of CPT Code Definition"},
      {14, "Unknown Reason"}, {20, "Unknown Reason"}, {-1, "Unknown Reason"}};
  // Reason 13 is the last entry in the table; 14, 20 and -1 fall outside it and give the fallback.
  for (const auto& [reason, text] : reasons) EXPECT_STREQ(kes::edits::cciReasonText(reason), text) << reason;
  EXPECT_STREQ(kes::edits::cciModifierText(1), "Allowed");
  for (int other : {0, 9, 2, -1}) EXPECT_STREQ(kes::edits::cciModifierText(other), "Not Allowed");
}

TEST(CciFormat, PairLinesThatDoNotSplitIntoThreeFieldsAreSkipped) {
  // The first and last lines are kept. "bad" (no caret), "11004^3" (two fields), "1^2^3^4" (four
  // fields) and "96372^x^1" (reason not a number) are skipped.
  auto pairs = kes::edits::parseCciPairLines("11001^12^1\nbad\n11004^3\n1^2^3^4\n96372^x^1\nJ1100^4^0");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].code, "11001");
  EXPECT_EQ(pairs[0].reason, 12);
  EXPECT_EQ(pairs[1].code, "J1100");
  EXPECT_EQ(pairs[1].modifier, 0);
}

TEST_F(CciTest, SwitchingTheEditionStoresItAndReloads) {
  CCI cci;
  cci.loadData(cci.dataSetId());
  ASSERT_TRUE(cci.hasData("11000"));
  cci.useEdition(-2);
  EXPECT_EQ(kes::updates::readCciPreference(), -2);
  EXPECT_EQ(cci.dataSetId(), -2);
  EXPECT_EQ(cci.versionLabel(), "v24.2 practitioner");
  // Set 2 has only 11001 and 11004, so 11000 has no data after the switch.
  EXPECT_FALSE(cci.hasData("11000"));
  EXPECT_EQ(cci.getComponentData("11001"), "11004^3^1");
  // A new reader starts with the stored edition.
  CCI next;
  // The constructor reads the preference that useEdition wrote.
  EXPECT_EQ(next.dataSetId(), -2);
}

TEST_F(CciTest, InvalidOrEmptyDataSetsLeaveNothingLoaded) {
  CCI cci;
  cci.loadData(0);
  // 1 is positive and -4 is past the last data set, so both are refused before any file is read.
  for (int bad : {1, -4}) {
    sink.shown.clear();
    cci.loadData(bad);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"CCI::loadData()  Invalid DataSetId of " + std::to_string(bad)});
    EXPECT_FALSE(cci.hasData("11000"));
  }
  // Empty files open but decode to no records, which shows the no-index-data warning.
  world.writeFile("data/cciunbun_1.idx", "");
  world.writeFile("data/cciunbun_1.dat", "");
  sink.shown.clear();
  cci.loadData(-1);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"CCI::loadData() - No CCI index data to read."});
}

TEST_F(CciTest, BadOffsetsAndNullTextsAreLoggedToTheCciLog) {
  CCI cci;
  cci.loadData(0);
  // A negative offset is rejected and logged before the data file is touched.
  EXPECT_EQ(cci.getCciDetail(-5), "");
  EXPECT_FALSE(cci.hasData(nullptr));
  EXPECT_EQ(cci.getGreaterPxData(nullptr), "");
  const std::string text = log();
  EXPECT_NE(text.find("   CCI::getCciDetail() - Negetive data offset value: -5\n"), std::string::npos);
  EXPECT_NE(text.find("   CCI::hasData() - NULL pointer\n"), std::string::npos);
  EXPECT_NE(text.find("   CCI::getGreaterPxData() - NULL pointer\n"), std::string::npos);

  // Without the data file the index still loads, so the has* queries answer from it while each
  // detail read finds the reader not open.
  std::filesystem::remove(dir / "data/cciunbun_2.dat");
  cci.loadData(-2);  // the opener asks; the recording sink ignores
  EXPECT_TRUE(cci.hasComponentData("11001"));
  EXPECT_EQ(cci.getComponentData("11001"), "");
  EXPECT_NE(log().find("   CCI::getCciDetail() - NULL file pointer\n"), std::string::npos);
}

TEST_F(CciTest, DamagedFilesGiveWholeRecordsOnly) {
  // The 11000 list claims 50 pairs where the file holds two records' worth; its column-2
  // offset points at the last byte; the second index record points past the end and is cut.
  std::string data = kes::edits::buildCciFiles({edit("11000", "11001", 12, 1)}).data;
  data[0] = 50;
  std::string index;
  auto put = [&](const PackedCode& c, int32_t column1, int32_t column2) {
    index.append(reinterpret_cast<const char*>(c.data()), 6);
    index.append(2, '\0');
    for (int32_t v : {column1, column2})
      for (int i = 0; i < 4; ++i) index.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  };
  // The column-2 offset of 11000 is the file's last byte, which leaves fewer than two bytes for a
  // count, so that list reads as empty.
  put(code("11000"), 0, static_cast<int32_t>(data.size() - 1));
  put(code("11001"), 1 << 30, -1);
  // Removing three bytes leaves 29, so the second record is incomplete and decodeCciIndex drops
  // it.
  index.resize(index.size() - 3);
  world.writeFile("data/cciunbun_3.idx", index);
  world.writeFile("data/cciunbun_3.dat", data);
  CCI cci;
  cci.loadData(-3);
  EXPECT_EQ(cci.codeCount(), 1u);
  const std::string lines = cci.getComponentData("11000");
  EXPECT_EQ(lines.substr(0, 11), "11001^12^1\n");
  // Only whole 10-byte pairs after the count are read, so the claimed 50 pairs yield two lines,
  // the first being the real pair.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
  EXPECT_EQ(cci.getGreaterPxData("11000"), "");
  // An offset far past the end leaves no count bytes, so no lines are produced.
  EXPECT_EQ(cci.getCciDetail(1 << 30), "");
}

TEST_F(CciTest, ReportHasOneSectionPerNonEmptyListForCptAndHcpcsAlike) {
  CCI cci;
  cci.loadData(0);
  CPrintData data;
  cci.printCciReport(code("11000"), data);
  EXPECT_EQ(data.title, "CCI - Version v24.3 practitioner - 11000");
  ASSERT_EQ(data.columns.size(), 4u);
  EXPECT_EQ(data.columns[1].title, "Reason");
  EXPECT_DOUBLE_EQ(data.columns[1].position, 0.65);
  EXPECT_DOUBLE_EQ(data.columns[1].width, 1.35);
  EXPECT_DOUBLE_EQ(data.columns[3].position, 3.1);
  ASSERT_EQ(data.records.size(), 3u);  // heading and two pairs; the empty column-2 list is left out
  EXPECT_EQ(data.records[0].items[0].text, "\nColumn2 Codes conflicting with 11000 as a Column1");
  const auto& items = data.records[1].items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, "11001");
  EXPECT_EQ(items[1].text, "Mutually Exclusive Procedures");
  EXPECT_EQ(items[2].text, "Allowed");
  EXPECT_EQ(items[3].text, "Debride skin add-on");
  // The second pair, 11004 with modifier 9, shows the not-allowed text.
  EXPECT_EQ(data.records[2].items[2].text, "Not Allowed");

  CPrintData hcpcs;
  cci.printCciReport(code("96372"), hcpcs);
  EXPECT_EQ(hcpcs.title, "CCI - Version v24.3 practitioner - 96372");
  // 96372 appears only as column 2, so its report has one heading and one pair.
  ASSERT_EQ(hcpcs.records.size(), 2u);
  EXPECT_EQ(hcpcs.records[0].items[0].text, "\nColumn1 Codes conflicting with 96372 as a Column2");
  CPrintData j;
  cci.printCciReport(code("J1100"), j);
  EXPECT_EQ(j.title, "CCI - Version v24.3 practitioner - J1100");

  CPrintData none;
  cci.printCciReport(code("99213"), none);
  // A code without edits leaves the print data empty, title included.
  EXPECT_TRUE(none.title.empty());
  EXPECT_TRUE(none.records.empty());
}

TEST_F(CciTest, ReportOfAnotherCodeTypeShowsTheMessageAndAddsNothing) {
  // An ICD code in a pair gets an index record, so printCciReport passes hasData and reaches the
  // type check.
  world.writeCci(1, {{code("250.00"), code("11000"), 1, 1}});
  CCI cci;
  cci.loadData(-1);
  CPrintData data;
  cci.printCciReport(code("250.00"), data);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Unknown Code Type: UNBUNDLES : MPrint::GetPrintData()"});
  EXPECT_TRUE(data.records.empty());
}

TEST_F(CciTest, TheInstalledReaderClearsItsSlot) {
  {
    CCI cci;
    // The reader goes out of scope while installed, and its destructor must reset the slot.
    g_cci = &cci;
  }
  EXPECT_EQ(g_cci, nullptr);
}

}  // namespace

namespace {

TEST_F(CciTest, SheetOfACodeWithOnlyAColumn2ListHasOnePage) {
  CCI cci;
  cci.loadData(0);
  auto sheet = kes::edits::cciSheetContent(cci, code("11004"));
  EXPECT_EQ(sheet.caption, "CPT Unbundles -");
  EXPECT_EQ(sheet.title, "CCI For 11004");
  EXPECT_EQ(sheet.versionLine, "Version v24.3 practitioner");
  ASSERT_EQ(sheet.pages.size(), 1u);
  EXPECT_EQ(sheet.pages[0].caption, "Column1");
  EXPECT_EQ(sheet.pages[0].heading, "Column1 codes conflicting with 11004 as a Column2");
  ASSERT_EQ(sheet.pages[0].rows.size(), 1u);
  // The edit of 11000 with 11004 has reason 20, which is outside the table, and modifier 9, which
  // is not 1.
  EXPECT_EQ(sheet.pages[0].rows[0].reason, "Unknown Reason");
  EXPECT_EQ(sheet.pages[0].rows[0].modifier, "Not Allowed");

  auto both = kes::edits::cciSheetContent(cci, code("J1100"));
  EXPECT_EQ(both.caption, "HCPCS Unbundles -");
  // J1100 appears only as column 1, so its sheet has just the Column2 page.
  ASSERT_EQ(both.pages.size(), 1u);
  EXPECT_EQ(both.pages[0].caption, "Column2");
}

}  // namespace
