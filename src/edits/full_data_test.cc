// The viewers over the compiled data of the program directory (its invented samples): every
// viewer has codes to show, and every listed code is described.
#include <gtest/gtest.h>

#include <filesystem>

#include "edits/cci.h"
#include "edits/cci_sheet_content.h"
#include "edits/code_notes.h"
#include "edits/crosscodes.h"
#include "edits/drg_blocks.h"
#include "edits/icd9_mapping.h"
#include "edits/modifier_list.h"
#include "edits/note_texts.h"
#include "edits/policy_texts.h"
#include "recording_sink.h"
#include "settings/process_state.h"
#include "store/t_index.h"

namespace {

// Fixture that points process state at the test program directory and installs a fresh TIndex as
// the global index that the fetch helpers read.
class FullDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = std::string(KES_TEST_PROG_DIR) + "/";
    // Without the compiled index file the test is skipped rather than failed, so builds without
    // sample data still pass.
    if (!std::filesystem::exists(dir + "data/cciunbun_0.idx")) GTEST_SKIP() << "no compiled data";
    kes::initProcessState(dir);
    index_ = std::make_unique<TIndex>();
    // g_index must be set before any viewer call, because fetchRecord returns nothing while it is
    // null.
    g_index = index_.get();
  }
  void TearDown() override {
    // Clearing the global before index_ is destroyed leaves no dangling pointer for later tests;
    // the empty directory then resets the process state set up in SetUp.
    g_index = nullptr;
    kes::initProcessState("");
  }
  // A line containing "<No description" means a listed code has no description, and each such line
  // fails with its text.
  static void expectDescribed(const std::vector<kes::edits::CrosscodeLine>& lines) {
    for (const auto& line : lines) EXPECT_EQ(line.text.find("<No description"), std::string::npos) << line.text;
  }

  // Each test ends by expecting sink.shown to be empty, which asserts that no fetch or type error
  // message was shown.
  kes::test::RecordingSink sink;
  std::unique_ptr<TIndex> index_;
};

TEST_F(FullDataTest, CciDataSetsAndPrimaryProcedures) {
  CCI cci;
  cci.loadData(0);
  // rfind with position 0 returns 0 only when the label starts with "SAMPLE".
  EXPECT_EQ(cci.versionLabel().rfind("SAMPLE", 0), 0u) << cci.versionLabel();
  auto sheet = kes::edits::cciSheetContent(cci, PackedCode::FromText("11000"));
  ASSERT_EQ(sheet.pages.size(), 1u);
  EXPECT_GE(sheet.pages[0].rows.size(), 10u);
  EXPECT_EQ(cci.getGreaterPxData("99211").empty(), false);
  EXPECT_TRUE(cci.hasData("99224")) << "deleted after the edition date: kept";
  EXPECT_EQ(cci.getGreaterPxData("99212").find("99202"), std::string::npos) << "deleted before it: dropped";
  CodeNotes notes;
  ASSERT_TRUE(notes.hasPrimaryProcedures("11001"));
  auto lines = notes.primaryProcedureLines(PackedCode::FromText("11001"));
  EXPECT_EQ(lines.size(), 4u);  // 10060, 10061, 11000, 11004 (11005 is no code of the book)
  expectDescribed(lines);
  EXPECT_TRUE(sink.shown.empty());
}

TEST_F(FullDataTest, EveryViewerHasSampleCodes) {
  auto cpt = kes::edits::cptCrosscodePages(PackedCode::FromText("99201"));
  EXPECT_EQ(cpt.size(), 7u);
  for (const auto& page : cpt) expectDescribed(page.lines);
  auto hcpcs = kes::edits::hcpcsCrosscodePages(PackedCode::FromText("J1100"));
  EXPECT_EQ(hcpcs.size(), 3u);
  for (const auto& page : hcpcs) expectDescribed(page.lines);
  expectDescribed(kes::edits::icd9ProcCrosscodePage(PackedCode::FromText("45.13")).lines);
  // The sample data holds three DRG blocks for 250.00 and one for 45.13.
  EXPECT_EQ(kes::edits::drgPages(PackedCode::FromText("250.00")).size(), 3u);
  EXPECT_EQ(kes::edits::drgPages(PackedCode::FromText("45.13")).size(), 1u);
  EXPECT_GE(kes::edits::modifiersOf(PackedCode::FromText("99201")).rows.size(), 3u);
  EXPECT_EQ(kes::edits::modifiersOf(PackedCode::FromText("J1100")).rows.size(), 2u);
  EXPECT_EQ(kes::edits::policiesOf(PackedCode::FromText("99201")).pages.size(), 2u);
  EXPECT_FALSE(kes::edits::annotationFor(PackedCode::FromText("401.9")).text.empty());
  EXPECT_FALSE(kes::edits::annotationFor(PackedCode::FromText("G0463")).text.empty());
  auto mapping = kes::edits::mappingOf(PackedCode::FromTextAs("E10.9", CT_ICD10CM));
  ASSERT_EQ(mapping.pages.size(), 2u);
  // The VELMO page's first row is not the empty-list text, so the sample's own mapping for E10.9
  // is not empty.
  EXPECT_TRUE(kes::edits::mappable(mapping.pages[1].rows[0].description));
  CodeNotes notes;
  for (const char* code : {"99201", "11001", "J1100", "250.00"})
    EXPECT_TRUE(notes.hasNotes(PackedCode::FromText(code))) << code;
  EXPECT_TRUE(notes.hasNotes(PackedCode::FromTextAs("E11.9", CT_ICD10CM)));
  EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
