// Checks against the compiled data of the program directory; skipped when it is not there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "codes/code_seq.h"
#include "codes/keslib.h"
#include "codes/v_code_lists.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "temp_dir.h"

namespace {

using kes::test::TempDir;

// A fresh program directory whose data folder is the compiled one, so that the preference
// file the code helpers read and create stays out of the real program directory.
class CompiledDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::path data = std::filesystem::path(KES_TEST_PROG_DIR) / "data";
    if (!std::filesystem::exists(data / "mdix.idx")) GTEST_SKIP() << "no compiled data";
    std::filesystem::create_directory_symlink(data, dir / "data");
    kes::initProcessState(dir.path().string());
    kes::vCodeLists() = {};
    index = std::make_unique<TIndex>();
    g_index = index.get();
  }
  void TearDown() override {
    g_index = nullptr;
    kes::vCodeLists() = {};
  }

  TempDir dir;
  std::unique_ptr<TIndex> index;
};

TEST_F(CompiledDataTest, DescriptionsAndExistence) {
  EXPECT_EQ(GetDescription(PackedCode::FromText("E11.9")),
            "Type 2 diabetes mellitus without complications ");
  EXPECT_EQ(GetDescription(PackedCode::FromText("45.13")), "Other endoscopy of small intestine");
  EXPECT_TRUE(Keslib::codeExists(PackedCode::FromText("E11.9")));
  EXPECT_TRUE(Keslib::codeExists(PackedCode::FromText("V10#")));
  EXPECT_TRUE(Keslib::codeExists(PackedCode::FromText("V10")));
  EXPECT_FALSE(Keslib::codeExists(PackedCode::FromText("E11.99")));
}

TEST_F(CompiledDataTest, VCodeListsDecideFormats) {
  ASSERT_EQ(Keslib::loadOverlapVCodes(), 1);
  ASSERT_EQ(Keslib::loadVCodeLists(), 1);
  EXPECT_EQ(Keslib::getCodeFormat("V10"), CF_V_BOTH);
  EXPECT_EQ(Keslib::getCodeFormat("V01.71"), CF_ICD9);
  EXPECT_EQ(Keslib::getCodeFormat("V00.1"), CF_ICD10);
  EXPECT_EQ(Keslib::getCodeFormat("V99.99"), CF_V_UNLISTED);
}

TEST_F(CompiledDataTest, CptSequenceNumbersAreKnown) {
  CodeSeq seq;
  ASSERT_FALSE(seq.bySequence().empty());
  ASSERT_FALSE(seq.byCode().empty());
  for (const auto& record : seq.bySequence()) {
    std::string code(record.code, strnlen(record.code, sizeof record.code));
    EXPECT_NE(seq.GetSequence(code), 0u) << code;
  }
}

}  // namespace
