/*
 * Tests the code helpers in keslib.cc. Each test uses a fresh program directory whose data folder
 * receives the V-code files the test writes. Each test starts and ends with empty V-code sets,
 * since those sets are process-wide and would otherwise carry over between tests.
 */
#include "codes/keslib.h"

#include <gtest/gtest.h>

#include "codes/v_code_lists.h"
#include "recording_sink.h"
#include "settings/process_state.h"
#include "temp_dir.h"

namespace {

using kes::test::RecordingSink;
using kes::test::TempDir;

// The V-code lists are process-wide: each test starts from empty lists.
class KeslibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kes::vCodeLists() = {};
    kes::initProcessState(dir.path().string());
  }
  void TearDown() override { kes::vCodeLists() = {}; }
  TempDir dir;
};

TEST_F(KeslibTest, CodeFormatsOfTypedTexts) {
  // With no lists loaded, 12X is CF_ICD9 because only its first two characters are checked. 4.5 is
  // CF_NONE because its second character is a dot. V2020 is HCPCS because a five-character V text
  // needs a dot to be a V-code shape.
  struct Case {
    const char* text;
    int format;
  } cases[] = {
      {"", CF_NONE},         {"A", CF_NONE},        {"B12", CF_NONE},     {"b12", CF_NONE},
      {"A01", CF_ICD10},     {"a01", CF_ICD10},     {"250", CF_ICD9},     {"45", CF_ICD9},
      {"45.1", CF_ICD9},     {"45.13", CF_ICD9},    {"250.01", CF_ICD9},  {"250.0", CF_ICD9},
      {"99213", CF_CPT},     {"0001F", CF_CPT},     {"J1234", CF_HCPCS},  {"V2020", CF_HCPCS},
      {"E0100", CF_HCPCS},   {"#1234", CF_NONE},    {"E11.9", CF_ICD10},  {"S72.001A", CF_ICD10},
      {"E800", CF_ICD9},     {"E800.0", CF_ICD9},   {"E80A", CF_NONE},    {"V00.01XA", CF_ICD10},
      {"V1AB", CF_NONE},     {"V10.1X", CF_NONE},   {"2501", CF_NONE},    {"250.1A", CF_NONE},
      {"ABC", CF_NONE},      {"12X", CF_ICD9}, {"1X", CF_NONE},      {"HELLO", CF_NONE},   {"4.5", CF_NONE},
      // V-code shapes with empty lists
      {"V10", CF_V_UNLISTED}, {"V10.1", CF_V_UNLISTED}, {"V10.11", CF_V_UNLISTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Keslib::getCodeFormat(c.text), c.format);
  }
}

TEST_F(KeslibTest, VCodeListsDecideVCodeShapes) {
  // The overlap file ends a line with CR LF and has words after a code, and the test still expects
  // V10 and V10.1 to be found.
  dir.write("data/overlapvcodes.dat", "V10\r\nV10.1 trailing words\n");
  dir.write("data/I9V1VCodes.dat", "V10\nV10.11\tx\nV12.0\n");
  dir.write("data/I10VCodes.dat", "V12.0\nV15.1\nV99.999999999\n");
  EXPECT_EQ(Keslib::loadOverlapVCodes(), 1);
  EXPECT_EQ(Keslib::loadVCodeLists(), 1);
  EXPECT_EQ(Keslib::loadVCodeLists(), 1);  // loading again adds nothing new
  // V12.0 is in both the ICD-9-CM and ICD-10-CM sets and comes out CF_ICD9, because that set is
  // asked first. V99.999999 is cut to nine characters, which is still too long for a V-code shape,
  // so the ICD-10-CM branch takes it.
  struct Case {
    const char* text;
    int format;
  } cases[] = {
      {"V10", CF_V_BOTH}, {"v10", CF_V_BOTH},   {"V10.1", CF_V_BOTH},   {"V10.11", CF_ICD9},
      {"V12.0", CF_ICD9}, {"V15.1", CF_ICD10},  {"V16.2", CF_V_UNLISTED},
      {"V99.999999", CF_ICD10},  // too long for a V-code shape
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Keslib::getCodeFormat(c.text), c.format);
  }
  EXPECT_EQ(kes::vCodeLists().icd10.count("V99.99999"), 1u);  // cut at 9 characters
}

TEST_F(KeslibTest, MissingVCodeListsFail) {
  RecordingSink sink;
  // With no files present, only the overlap load reports a message.
  EXPECT_EQ(Keslib::loadOverlapVCodes(), -1);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Overlap codes file not loaded"});
  EXPECT_EQ(Keslib::loadVCodeLists(), -1);
  dir.write("data/I9V1VCodes.dat", "V10\n");
  // The ICD-9-CM list read here stays in its set despite the failed result, which is why V10 then
  // reads as CF_ICD9.
  EXPECT_EQ(Keslib::loadVCodeLists(), -1);  // the ICD-10-CM list is still missing
  EXPECT_EQ(sink.shown.size(), 1u);        // silently
  EXPECT_EQ(Keslib::getCodeFormat("V10"), CF_ICD9);
}

TEST_F(KeslibTest, BookSections) {
  // The cases sit at the edges of each range. 01999 and 99135 top section 1's two ranges, and
  // 99601 and 00099 fall just outside every range. The HCPCS rows show the shifted bit running
  // from A at 4096 to V at 0x10000000.
  struct Case {
    const char* code;
    uint32_t section;
  } cases[] = {
      {"E800.0", 1024},  {"V10.11", 512},     {"250.01", 256},     {"E11.9", 256},
      {"45.13", 2048},   {"0101T", 128},      {"0001M", 64},       {"99213", 32},
      {"00100", 1},      {"01999", 1},        {"99135", 1},        {"10021", 2},
      {"69979", 2},      {"70010", 4},        {"80048", 8},        {"89399", 8},
      {"90281", 16},     {"99500", 16},       {"99601", 0},        {"0001F", 0},
      {"00099", 0},      {"A0021", 4096},     {"B4034", 8192},     {"C1713", 0x4000},
      {"G0008", 0x20000}, {"J1234", 0x80000}, {"V2020", 0x10000000}, {"F1234", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    PackedCode code = PackedCode::FromText(c.code);
    ASSERT_TRUE(code.IsValid());
    EXPECT_EQ(Keslib::getCodeSection(code), c.section);
  }
  EXPECT_EQ(Keslib::getCodeSection(PackedCode()), 0u);
}

TEST_F(KeslibTest, CategoryClass) {
  // After dropping the dot part and one slash, the length decides: 45.13 and /45 give 3, while
  // //45 still has three characters and gives 1.
  EXPECT_EQ(Keslib::getCategoryClass("45"), 3);
  EXPECT_EQ(Keslib::getCategoryClass("45.13"), 3);
  EXPECT_EQ(Keslib::getCategoryClass("/45"), 3);
  EXPECT_EQ(Keslib::getCategoryClass("250.01"), 1);
  EXPECT_EQ(Keslib::getCategoryClass("//45"), 1);
  RecordingSink sink;
  EXPECT_EQ(Keslib::getCategoryClass("12345678901"), 0);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Invalid code length, Please re-enter the code."});
}

TEST_F(KeslibTest, FirstCodeInALine) {
  dir.write("data/overlapvcodes.dat", "V10\n");
  Keslib::loadOverlapVCodes();
  struct Case {
    const char* line;
    bool preferIcd10;
    const char* code;  // "000": no code
    uint32_t type;
  } cases[] = {
      {"Diabetes E11.9 without complications", false, "E11.9", CT_ICD10CM},
      {"see code [250.01]", false, "250.01", CT_ICD9_VOL12},
      {"excision\t11400-11446", false, "11400", CT_CPT},
      {"codes J1234,J1235", false, "J1234", CT_HCPCS},
      {"history of V10", false, "V10", CT_ICD9_VOL12},
      {"history of V10", true, "V10", CT_ICD10CM},
      {"(99213)", false, "000", CT_NONE},  // "(" stays part of the token
      {"no code here", false, "000", CT_NONE},
      {"", false, "000", CT_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // ToText of an invalid code is 000, so the no-code cases compare against that and skip the
    // type check.
    PackedCode code = Keslib::findFirstCode(c.line, c.preferIcd10);
    EXPECT_EQ(code.ToText(), c.code);
    if (code.IsValid()) {
      EXPECT_EQ(code.CodeType(), c.type);
    }
  }
}

}  // namespace
