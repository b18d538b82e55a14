/*
 * Checks code dotting by volume, line parsing with its rejections, and which codes the final
 * release marks as added or revised.
 */
#include "sources/icd9cm/cms_descriptions.h"

#include <gtest/gtest.h>

#include "pipeline/report.h"
#include "sources/icd9cm/description_releases_for_tests.h"

namespace kesdata {
namespace {

TEST(CmsDescriptionsTest, DotsCodesByVolume) {
  struct Case {
    const char* undotted;
    Icd9Volume volume;
    const char* dotted;
  };
  // Each row gives undotted text, volume and expected result; the last six fall outside the
  // volume's shape: too long ("E80001" beyond head 4 plus 1), too short ("25"), a letter in the
  // tail, or empty.
  const Case cases[] = {
      {"0010", Icd9Volume::kDiagnoses, "001.0"},   {"25001", Icd9Volume::kDiagnoses, "250.01"},
      {"042", Icd9Volume::kDiagnoses, "042"},      {"V1011", Icd9Volume::kDiagnoses, "V10.11"},
      {"V090", Icd9Volume::kDiagnoses, "V09.0"},   {"E8000", Icd9Volume::kDiagnoses, "E800.0"},
      {"E000", Icd9Volume::kDiagnoses, "E000"},    {"0001", Icd9Volume::kProcedures, "00.01"},
      {"010", Icd9Volume::kProcedures, "01.0"},    {"01", Icd9Volume::kProcedures, "01"},
      // not codes of the volume
      {"E80001", Icd9Volume::kDiagnoses, ""},      {"25", Icd9Volume::kDiagnoses, ""},
      {"2500A", Icd9Volume::kDiagnoses, ""},       {"00011", Icd9Volume::kProcedures, ""},
      {"V10111", Icd9Volume::kDiagnoses, ""},      {"", Icd9Volume::kProcedures, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dottedIcd9Code(c.undotted, c.volume), c.dotted) << c.undotted;
}

TEST(CmsDescriptionsTest, ParsesLinesAndReportsMalformedOnes) {
  Report report;
  // Lines end in CRLF and the last has no newline; the blank second line still counts, so the
  // rejected lines are 4, 5 and 6: a head that is not a code, a code with no text, and a repeated
  // code.
  auto d = parseIcd9Descriptions(
      "0010  Cholera due to vibrio cholerae\r\n"
      "\r\n"
      "V1011 Personal history of malignant neoplasm of bronchus\r\n"
      "XYZ   not a code\r\n"
      "0019\r\n"
      "0010  Twice\r\n"
      "E8000 Railway accident involving collision with rolling stock \xe9  ",
      Icd9Volume::kDiagnoses, "CMS32_DESC_LONG_DX.txt", &report);
  ASSERT_EQ(d.order, (std::vector<std::string>{"001.0", "V10.11", "E800.0"}));
  EXPECT_EQ(d.text.at("001.0"), "Cholera due to vibrio cholerae");
  // Trailing blanks are trimmed, but the byte \xe9 is kept unchanged.
  EXPECT_EQ(d.text.at("E800.0"), "Railway accident involving collision with rolling stock \xe9");
  ASSERT_EQ(report.rejectedCount(), 3u);
  // Each rejection reads as file name, line number and message, separated by colons.
  EXPECT_EQ(report.rejections()[0], "CMS32_DESC_LONG_DX.txt:4: not a code followed by its description");
  EXPECT_EQ(report.rejections()[1], "CMS32_DESC_LONG_DX.txt:5: not a code followed by its description");
  EXPECT_EQ(report.rejections()[2], "CMS32_DESC_LONG_DX.txt:6: code listed twice: 001.0");
}

TEST(CmsDescriptionsTest, OnlyTheFinalReleaseMarksChanges) {
  auto v1 = release({{"001.0", "Cholera"}, {"001.1", "Old text"}});
  auto v2 = release({{"001.0", "Cholera"}, {"001.1", "New text"}, {"001.9", "Cholera NOS"}});
  auto changes = finalIcd9Changes({v1, v2});
  EXPECT_EQ(changes.added, std::vector<std::string>{"001.9"});
  EXPECT_EQ(changes.revised, std::vector<std::string>{"001.1"});

  // A final release equal to the one before changes nothing, whatever earlier ones did.
  changes = finalIcd9Changes({v1, v2, v2});
  EXPECT_TRUE(changes.added.empty());
  EXPECT_TRUE(changes.revised.empty());
  // One release or none leaves nothing to compare against.
  EXPECT_TRUE(finalIcd9Changes({v1}).added.empty());
  EXPECT_TRUE(finalIcd9Changes({}).revised.empty());
}

}  // namespace
}  // namespace kesdata
