/*
 * Tests the data-version reader, the CCI preference and the versions-file parser and writer
 * against a temporary program directory.
 */
#include "updates/data_versions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/ini.h"
#include "settings/process_state.h"
#include "temp_dir.h"
#include "updates/versions_file.h"

namespace kes::updates {
namespace {

class DataVersionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "data");
    // The program path becomes the temporary directory with a trailing separator, so the readers
    // look for data/dataversions.ini there.
    kes::initProcessState(dir.path().string() + "/");
  }
  void store(const char* key, const std::string& value) {
    writeIniString(kDataVersionsSection, key, value, (dir / kDataVersionsFile).string());
  }
  kes::test::TempDir dir;
};

TEST_F(DataVersionsTest, WithoutTheFileEveryShownRowIsUnknown) {
  auto rows = dataVersionRows();
  // Ten rows are expected: the CCI row joins four Unknown labels, the 8031 row stays blank and the
  // 8002 row is hidden.
  ASSERT_EQ(rows.size(), 10u);
  for (const DataVersionRow& row : rows) {
    SCOPED_TRACE(row.label);
    if (row.labelControl == 8005) {
      EXPECT_EQ(row.value, "Unknown, Unknown, Unknown, Unknown");
    } else if (row.labelControl == 8031) {
      EXPECT_EQ(row.label, "");
      EXPECT_EQ(row.value, "");
    } else if (row.labelControl == 8002) {
      EXPECT_FALSE(row.visible);
    } else {
      EXPECT_EQ(row.value, "Unknown");
    }
  }
  EXPECT_EQ(cciVersionLabel(0), "Unknown");
}

TEST_F(DataVersionsTest, RowsAndCciLabelsReadTheirKeys) {
  store("CPT", "CPT 2013");
  store("CCI_0", "v19.0");
  store("CCI_2", "v18.2");
  store("ICD10CM", std::string(70, 'x'));
  auto rows = dataVersionRows();
  EXPECT_EQ(rows[1].label, "CPT codes and descriptions:");
  EXPECT_EQ(rows[1].value, "CPT 2013");
  EXPECT_EQ(rows[3].value, std::string(59, 'x'));  // dialog buffer of 60
  EXPECT_EQ(rows[5].value, "v19.0, Unknown, v18.2, Unknown");
  EXPECT_EQ(cciVersionLabel(-2), "v18.2");
  // Both -4 and 1 fall outside the accepted range of 0 to -3, so each gives an empty label.
  EXPECT_EQ(cciVersionLabel(-4), "");
  EXPECT_EQ(cciVersionLabel(1), "");
  store("CCI_3", std::string(70, 'c'));
  // The CCI label is limited by the 50-character buffer, so 70 characters keep 49.
  EXPECT_EQ(cciVersionLabel(-3), std::string(49, 'c'));
}

TEST_F(DataVersionsTest, CciPreferenceLivesInTheWorkingUsersFile) {
  // The user's directory exists before the write; the read before the write gets the default of 0.
  std::filesystem::create_directories(dir / "userdata/SINGLEUSER");
  EXPECT_EQ(readCciPreference(), 0);
  EXPECT_TRUE(writeCciPreference(-3));
  EXPECT_EQ(readCciPreference(), -3);
  EXPECT_EQ(readUserInt("DATAVERSION", "CCI", 0, "SINGLEUSER"), -3);
}

TEST(VersionsFile, ParsesEntriesAndSkipsWhatCannotBeStored) {
  // Of the nine lines, three are stored. The comment, the two-field line, the line without a
  // section, the key holding '=', the section holding ']' and the blank line are dropped, and
  // trailing spaces, tab and CR are trimmed.
  auto entries = parseVersionsFile(
      "// comment\r\n"
      "DATA_VERSIONS^CPT^CPT 2013   \t\r\n"
      "DATA_VERSIONS^NOTE^a^b\n"  // the value is the rest of the line
      "DATA_VERSIONS^ICD9\n"      // two fields
      "^ICD9^x\n"                 // no section
      "DATA_VERSIONS^KEY=1^x\n"   // would read back as another key
      "DATA]^ICD9^x\n"
      "\n"
      "OTHER^K^\n");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "CPT");
  EXPECT_EQ(entries[0].value, "CPT 2013");
  EXPECT_EQ(entries[1].value, "a^b");
  EXPECT_EQ(entries[2].section, "OTHER");
  EXPECT_EQ(entries[2].value, "");
}

TEST_F(DataVersionsTest, EntriesAreWrittenIntoTheVersionsFile) {
  // The trailing spaces of v18.3 are trimmed, and the entry for section X lands in the same file.
  ASSERT_TRUE(writeVersionEntries(parseVersionsFile("DATA_VERSIONS^CCI_1^v18.3  \nX^Y^z\n")));
  EXPECT_EQ(cciVersionLabel(-1), "v18.3");
  EXPECT_EQ(readIniString("X", "Y", "", (dir / kDataVersionsFile).string()), "z");
}

}  // namespace
}  // namespace kes::updates
