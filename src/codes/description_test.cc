/*
 * Drives GetDescription, GetCodeDate and codeExists against a small master store in a fresh
 * program directory. SetUp points the process state at that directory and writes the store into
 * its data folder. Only then does it create the index and publish it through g_index, which
 * TearDown clears before the fixture's index is destroyed. Each case writes the length preferences
 * with writeUserInt into the same directory.
 */
#include <gtest/gtest.h>

#include <memory>

#include "codes/keslib.h"
#include "settings/ini.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "store/writer/master_store_writer.h"
#include "temp_dir.h"

namespace {

using kes::store::CodeRecords;
using kes::test::TempDir;

CodeRecords withDescription(const char* code, const char* description) {
  CodeRecords r;
  r.code = PackedCode::FromText(code);
  r.description = description;
  return r;
}

// A tiny master store in the data folder of a fresh program directory, reached through g_index.
class DescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kes::initProcessState(dir.path().string());
    std::filesystem::create_directories(dir / "data");
    std::vector<CodeRecords> codes = {
        withDescription("E11.9", "Type 2 diabetes mellitus without complications\tType 2 DM 35"
                                 "\tType 2 diabetes mellitus w/o complications"),
        withDescription("250.01", "Diabetes full\r\tDM 35\tDM 48\nmore"),
        withDescription("99213", "Office visit\nsecond line\tOV 35"),
        withDescription("J1234", "Injection, one field"),
        withDescription("45.13", "Other diagnostic procedures"),
    };
    // Only E11.9 carries a date, so DateAndExistence expects an empty date for 99213, which is
    // stored, and for E11.8, which is not.
    codes[0].date = "10/01/2015";
    // This record has an E/M example and no description. codeExists finds it, while its
    // description lookup gives the no-description text.
    CodeRecords noDescription;
    noDescription.code = PackedCode::FromText("99214");
    noDescription.emExample = "An example";
    codes.push_back(noDescription);
    auto result = kes::store::writeMasterStore(codes, dir / "data");
    ASSERT_TRUE(result.ok) << result.error;
    index = std::make_unique<TIndex>();
    g_index = index.get();
  }
  void TearDown() override { g_index = nullptr; }

  TempDir dir;
  std::unique_ptr<TIndex> index;
};

// A nonzero option ignores the length and gives the full description. Length 7 matches no field
// choice, so the whole record is kept up to its first line break, tabs included, and ICD-10-CM
// codes still get their trailing blank.
TEST_F(DescriptionTest, LengthOptionsPickTheField) {
  struct Case {
    const char* code;
    int option, length;
    const char* expected;
  } cases[] = {
      {"E11.9", 0, 0, "Type 2 diabetes mellitus without complications "},  // ICD-10-CM: one blank
      {"E11.9", 0, 1, "Type 2 diabetes mellitus w/o complications "},
      {"E11.9", 0, 2, "Type 2 DM 35 "},
      {"E11.9", 0, 7, "Type 2 diabetes mellitus without complications\tType 2 DM 35"
                      "\tType 2 diabetes mellitus w/o complications "},
      {"E11.9", 1, 2, "Type 2 diabetes mellitus without complications "},  // code-only: full
      {"250.01", 0, 0, "Diabetes full"},  // cut at the carriage return
      {"250.01", 0, 1, "DM 48"},          // cut at the line feed
      {"99213", 0, 0, "Office visit"},
      {"99213", 0, 1, ""},  // only two fields
      {"99213", 0, 2, "OV 35"},
      {"J1234", 0, 1, ""},  // one field
      {"J1234", 0, 2, ""},
      {"J1234", 0, 0, "Injection, one field"},
      {"45.13", 0, 0, "Other diagnostic procedures"},
      {"99214", 0, 0, "<No description available>"},  // in the store without a description
      {"99215", 0, 0, "<No description available>"},  // not in the store
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " option " + std::to_string(c.option) + " length " +
                 std::to_string(c.length));
    // Both preferences are rewritten for every case, so no value carries over from the case
    // before.
    writeUserInt("PREFERENCE", "OPTION", c.option, "");
    writeUserInt("PREFERENCE", "OPTIONLENGTH", c.length, "");
    EXPECT_EQ(GetDescription(PackedCode::FromText(c.code)), c.expected);
  }
}

TEST_F(DescriptionTest, WithoutPreferencesTheFullDescriptionIsUsed) {
  EXPECT_EQ(GetDescription(PackedCode::FromText("250.01")), "Diabetes full");
  // A default PackedCode gets the same fallback text as a code that is missing from the store.
  EXPECT_EQ(GetDescription(PackedCode()), "<No description available>");
  g_index = nullptr;
  EXPECT_EQ(GetDescription(PackedCode::FromText("250.01")), "<No description available>");
}

TEST_F(DescriptionTest, DateAndExistence) {
  EXPECT_EQ(GetCodeDate(PackedCode::FromText("E11.9")), "10/01/2015");
  // E11.8 is absent and 99213 has no date record; both give the empty text that value_or supplies.
  EXPECT_EQ(GetCodeDate(PackedCode::FromText("E11.8")), "");
  EXPECT_EQ(GetCodeDate(PackedCode::FromText("99213")), "");
  EXPECT_TRUE(Keslib::codeExists(PackedCode::FromText("99214")));
  EXPECT_FALSE(Keslib::codeExists(PackedCode::FromText("99215")));
  EXPECT_FALSE(Keslib::codeExists(PackedCode()));
}

}  // namespace
