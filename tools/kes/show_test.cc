/*
 * Tests showReport against a temporary program directory. SetUp points the process state at it and
 * writes a master store with E11 and E11.9 plus an ICD-10-CM tabular set. It then opens a TIndex
 * on those files and installs it as g_index. TearDown clears g_index before the fixture's TIndex
 * is destroyed. Each test compares the whole report or its leading part.
 */
#include "show.h"

#include <gtest/gtest.h>

#include <memory>

#include "display/deleted_codes.h"
#include "recording_sink.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "store/writer/master_store_writer.h"
#include "store/writer/tabular_writer.h"
#include "temp_dir.h"

namespace {

using namespace kes::store;
using kes::test::TempDir;

// A program directory with one ICD-10-CM category in the master store and its tabular set.
class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kes::initProcessState(dir.path().string());
    std::filesystem::create_directories(dir / "data");
    // Only E11.9 gets a date, so only it should report BT_ICD10_DATE and a Date line.
    std::vector<CodeRecords> codes(2);
    codes[0].code = PackedCode::FromText("E11");
    codes[0].description = "Type 2 diabetes mellitus";
    codes[1].code = PackedCode::FromText("E11.9");
    codes[1].description = "Type 2 diabetes mellitus without complications";
    codes[1].date = "10/01/2015";
    ASSERT_TRUE(writeMasterStore(codes, dir / "data").ok);

    TabularSet set;
    // The first two bytes of each header line are flag bytes that readHeaderLine drops; each tab
    // after them adds two columns. "\t\t" thus gives indent 4, shown after the two-column marker
    // as six blanks.
    set.sections.push_back({"E08", "E13", 0, 0,
                            {{0, 0, std::string("\x40\xFF\tChapter 4: Endocrine diseases")},
                             {0, 0, std::string("\xC0\xFF\t\tDiabetes mellitus (E08-E13)")}}});
    set.headings.push_back(
        {"E11.", 0,
         {{"E11", 1, {0, 0, "\tE11\tType 2 diabetes mellitus"}, 0},
          {"E11", 3, {0, 0, "  \tgestational diabetes (O24.4-)"}, 0},
          {"E11.9", 1, {0x12, 0x34, "  \tE11.9\tType 2 diabetes mellitus without complications"}, 0}}});
    auto written = writeTabularSet(set, dir / "data/i10_tabular");
    ASSERT_TRUE(written.ok) << written.error;
    // The TIndex is created only after both writes, so it opens the files just written.
    index = std::make_unique<TIndex>();
    g_index = index.get();
  }
  void TearDown() override { g_index = nullptr; }

  TempDir dir;
  std::unique_ptr<TIndex> index;
};

TEST_F(ShowTest, ReportsDescriptionRecordsAndTabularSection) {
  std::string report =
      kes::tool::showReport(PackedCode::FromText("E11.9"), kes::tool::ShowOptions{});
  // Column check: "  \tE11.9" has indent 2+2=4, so its line is "> " plus four blanks, then "E11.9"
  // padded to nine columns before the text.
  EXPECT_EQ(report,
            "E11.9\tType 2 diabetes mellitus without complications \n"
            "Type: ICD-10-CM\n"
            "Records: BT_ICD10_DESC BT_ICD10_DATE\n"
            "Date: 10/01/2015\n"
            "\n"
            "Section (2 lines):\n"
            "    Chapter 4: Endocrine diseases\n"
            "      Diabetes mellitus (E08-E13)\n"
            "\n"
            "Listing (4 lines):\n"
            "    E11      Type 2 diabetes mellitus\n"
            "  Excludes:\n"
            "      gestational diabetes (O24.4-)\n"
            ">     E11.9    Type 2 diabetes mellitus without complications\n");

  kes::tool::ShowOptions withFlags;
  withFlags.lineFlags = true;
  // lineFlags changes only the appended flag text; the E11.9 line ends with both words as eight
  // hex digits.
  report = kes::tool::showReport(PackedCode::FromText("E11.9"), withFlags);
  EXPECT_NE(report.find("without complications  [00000012 00000034]\n"), std::string::npos);
}

TEST_F(ShowTest, CodeOutsideTheStore) {
  kes::tool::ShowOptions options;
  options.lineFlags = true;
  kes::test::RecordingSink sink;  // the test has no CPT tabular files
  // 99213 is a CPT code missing from this store; only the text before the first blank line is
  // compared, which leaves out the tabular part.
  std::string report = kes::tool::showReport(PackedCode::FromText("99213"), options);
  EXPECT_EQ(report.substr(0, report.find("\n\n")),
            "99213\t<No description available>\n"
            "Type: CPT\n"
            "Records: none (the code is not in the master store)");
}

TEST_F(ShowTest, DeletedCodeGetsItsDeletionAndCrossReference) {
  kes::display::DeletedCodeList deleted("unused");
  // One line in the deletes.dat layout: first code, last code, book 16384, the Deleted text and
  // the Cross-reference text.
  deleted.loadBytes("E11.8\tE11.8\t16384\t10/01/2016\tSee E11.9\n");
  kes::tool::ShowOptions options;
  options.deletedCodes = &deleted;
  kes::test::RecordingSink sink;
  std::string report = kes::tool::showReport(PackedCode::FromText("E11.8"), options);
  EXPECT_EQ(report.substr(0, report.find("Type:")),
            "E11.8\t<No description available>\n"
            "Deleted: 10/01/2016\n"
            "Cross-reference: See E11.9\n");
  // E11.9 has no entry in the list, so its report must have no deletion lines.
  report = kes::tool::showReport(PackedCode::FromText("E11.9"), options);
  EXPECT_EQ(report.find("Deleted:"), std::string::npos);
}

}  // namespace
