/*
 * Checks PackedCode against fixed examples: each written form must read to the expected code type
 * and write back unchanged, the packed bytes must match hand-built layouts, malformed texts must
 * give the empty code, typed reading must override the automatic V-code rule, and the order value
 * and letter field must come out as shown. Codes are built only through FromText, FromTextAs or
 * the byte-array constructor, so these tests pin down the byte format that the stores and lists
 * rely on.
 */
#include "codes/packed_code.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct ReadCase {
  const char* text;
  uint32_t type;
  const char* written;  // ToText of the result
};

// Every code reads to its type and writes back as typed.
TEST(PackedCodeTest, ReadsAndWritesBackEveryForm) {
  // The ICD-10-CM V forms carry a trailing "#" on input and lose it on output. Without the "#",
  // the automatic rule reads V10 and V01.0 as ICD-9-CM, as their own cases show.
  const ReadCase cases[] = {
      {"99213", CT_CPT, "99213"},         {"0001F", CT_CPT, "0001F"},
      {"0101T", CT_CPT, "0101T"},         {"00100", CT_CPT, "00100"},
      {"J1234", CT_HCPCS, "J1234"},       {"V2020", CT_HCPCS, "V2020"},
      {"A0021", CT_HCPCS, "A0021"},       {"250.01", CT_ICD9_VOL12, "250.01"},
      {"250", CT_ICD9_VOL12, "250"},      {"250.0", CT_ICD9_VOL12, "250.0"},
      {"250.00", CT_ICD9_VOL12, "250.00"}, {"250.10", CT_ICD9_VOL12, "250.10"},
      {"250.11", CT_ICD9_VOL12, "250.11"}, {"001.1", CT_ICD9_VOL12, "001.1"},
      {"V10.11", CT_ICD9_VOL12, "V10.11"}, {"V10", CT_ICD9_VOL12, "V10"},
      {"V01.0", CT_ICD9_VOL12, "V01.0"},   {"E800.0", CT_ICD9_VOL12, "E800.0"},
      {"E800", CT_ICD9_VOL12, "E800"},     {"45.13", CT_ICD9_VOL3, "45.13"},
      {"45", CT_ICD9_VOL3, "45"},          {"00.01", CT_ICD9_VOL3, "00.01"},
      {"A01", CT_ICD10CM, "A01"},          {"E11.9", CT_ICD10CM, "E11.9"},
      {"E11", CT_ICD10CM, "E11"},          {"S72.001A", CT_ICD10CM, "S72.001A"},
      {"Z00.00", CT_ICD10CM, "Z00.00"},    {"V00.01XA", CT_ICD10CM, "V00.01XA"},
      {"V01#", CT_ICD10CM, "V01"},         {"V10#", CT_ICD10CM, "V10"},
      {"V91.0#", CT_ICD10CM, "V91.0"},     {"O9A.11", CT_ICD10CM, "O9A.11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PackedCode code = PackedCode::FromText(c.text);
    EXPECT_TRUE(code.IsValid());
    EXPECT_EQ(code.CodeType(), c.type);
    EXPECT_EQ(code.ToText(), c.written);
    // Text() must agree with ToText(). It is compared at once because the next call overwrites its
    // shared buffer.
    EXPECT_STREQ(code.Text(), c.written);
    // What is written reads back to the same code (ICD-10-CM V codes need their "#").
    std::string again = c.written;
    // Only V-starting ICD-10-CM texts are marked; E11.9 or O9A.11 read back as ICD-10-CM without
    // help.
    if (c.type == CT_ICD10CM && again[0] == 'V') again += '#';
    EXPECT_EQ(PackedCode::FromText(again), code);
  }
}

// The packed bytes of the worked examples.
TEST(PackedCodeTest, PacksTheDocumentedFields) {
  // Each expected array spells out the fields by hand. For 99213, m = 992 gives byte 0 = 992 / 32
  // = 31. 992 << 3 = 7936 is a multiple of 256, so byte 1 keeps only 13 / 16 = 0, and byte 2 is
  // (13 % 16) << 4 = 0xD0. The letter field in byte 3 counts from A = 1, so F is 6, J is 10 and E
  // is 5.
  struct Case {
    const char* text;
    std::array<uint8_t, 6> bytes;
  } cases[] = {
      // class 0, m = 992, f = 13
      {"99213", {0x00 | 992 / 32, uint8_t((992 << 3) + 13 / 16), (13 % 16) << 4, 0, 0, 0}},
      // class 0, m = 0, f = 1, letter F
      {"0001F", {0x00, 0x00, 1 << 4, 6, 0, 0}},
      // class 1, letter J, m = 12, f = 34
      {"J1234", {0x20, uint8_t((12 << 3) + 34 / 16), (34 % 16) << 4, 10, 0, 0}},
      // class 2, m = 250, f = 101, d = 3
      {"250.01", {0x40 | 250 / 32, uint8_t((250 << 3) + 101 / 16), (101 % 16) << 4, 3 << 5, 0, 0}},
      // class 2, letter E, m = 800, f = 0, d = 4
      {"E800.0", {0x40 | 800 / 32, uint8_t(800 << 3), 0, (4 << 5) + 5, 0, 0}},
      // class 4, n = 3, characters A, 0, 1
      {"A01", {0x80 | 3 << 2, 1 << 4 | 48 >> 2, 0 << 6 | 49, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // bytes() compares all six bytes, so unused trailing bytes must be zero too.
    EXPECT_EQ(PackedCode::FromText(c.text).bytes(), c.bytes);
  }
}

TEST(PackedCodeTest, KeepsLeadingAndTrailingZerosApart) {
  // A set of raw byte arrays: insert reports false on a repeat, so any two of these texts that
  // pack alike fail the test.
  std::set<std::array<uint8_t, 6>> seen;
  for (const char* text : {"250", "250.0", "250.00", "250.1", "250.10", "250.01"})
    EXPECT_TRUE(seen.insert(PackedCode::FromText(text).bytes()).second) << text;
  // The "#" switches the code set, so the two texts must not give equal codes.
  EXPECT_NE(PackedCode::FromText("V10"), PackedCode::FromText("V10#"));
  // Both texts begin with E, but E800.0 is an ICD-9-CM code and E11.9 an ICD-10-CM code.
  EXPECT_NE(PackedCode::FromText("E800.0").CodeType(), PackedCode::FromText("E11.9").CodeType());
}

TEST(PackedCodeTest, TextsThatAreNoCodeGiveTheEmptyCode) {
  // The bad texts cover too few or too many characters, letters where digits belong, a misplaced
  // or extra dot, more decimals than the form allows, and a "#" on a non-V code.
  for (const char* text : {"", "4", "AB", "ABCDE", "ABC.1", "V", "V1", "2.5", "V1.2",
                           "E11.91234", "1234#", "12345.1", "45X", "99X11", "0022H3", "992131", "J12345", "E1.9", "E8000.1", "E1#.9", "250.123", "VAB"}) {
    SCOPED_TRACE(text);
    PackedCode code = PackedCode::FromText(text);
    EXPECT_FALSE(code.IsValid());
    EXPECT_EQ(code.ToText(), "000");
  }
  // A default-built code is the empty code: it writes as "000" and has order value 0.
  EXPECT_EQ(PackedCode().ToText(), "000");
  EXPECT_EQ(PackedCode().OrderValue(), 0u);
}

// With kind 4, plain V forms read as ICD-10-CM without a "#", while other forms keep their
// automatic type. Kind 16 reads the ICD-10-CM form and adds the dot to E119. Kind 2 reads the
// ICD-9-CM diagnosis form, padding 45.13 to 045.13.
TEST(PackedCodeTest, TypedReadings) {
  struct Case {
    const char* text;
    int kind;
    uint32_t type;
    const char* written;
  } cases[] = {
      {"V10", 4, CT_ICD10CM, "V10"},           {"V91.0", 4, CT_ICD10CM, "V91.0"},
      {"99213", 4, CT_CPT, "99213"},           {"250.01", 4, CT_ICD9_VOL12, "250.01"},
      {"E11.9", 16, CT_ICD10CM, "E11.9"},      {"E119", 16, CT_ICD10CM, "E11.9"},
      {"V10.11", 16, CT_ICD10CM, "V10.11"},    {"45.13", 2, CT_ICD9_VOL12, "045.13"},
      {"V10.11", 2, CT_ICD9_VOL12, "V10.11"},  {"E800.0", 2, CT_ICD9_VOL12, "E800.0"},
      {"250", 2, CT_ICD9_VOL12, "250"},        {"AB1", 16, CT_NONE, "000"},
      {"V250.50", 2, CT_NONE, "000"},         {"V250.50", 16, CT_NONE, "000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(c.kind));
    PackedCode code = PackedCode::FromTextAs(c.text, c.kind);
    EXPECT_EQ(code.IsValid(), c.type != CT_NONE);
    if (code.IsValid()) {
      EXPECT_EQ(code.CodeType(), c.type);
    }
    EXPECT_EQ(code.ToText(), c.written);
  }
  // For a text that the automatic rule already reads as a diagnosis, kind 2 gives the very same
  // bytes.
  EXPECT_EQ(PackedCode::FromTextAs("250", 2), PackedCode::FromText("250"));

  // A stored ICD-10-CM code whose fourth character has no text form: the dot stays, the
  // text ends there.
  auto bytes = PackedCode::FromTextAs("A00.0", 16).bytes();
  // Keeps only the low two bits of byte 3, which clears the bits that held the fourth character.
  bytes[3] &= 0x03;
  EXPECT_EQ(PackedCode(bytes).ToText(), "A00.");
}

TEST(PackedCodeTest, OrderValueAddsTheByteProduct) {
  PackedCode low(std::array<uint8_t, 6>{1, 2, 3, 4, 0, 0});
  // With bytes 5 and 6 zero, nothing is added: the order value is the first four bytes read low
  // byte first.
  EXPECT_EQ(low.OrderValue(), 0x04030201u);
  PackedCode five(std::array<uint8_t, 6>{1, 2, 3, 4, 5, 0});
  // A fifth byte of 5 adds 120, which is 1 * 2 * 3 * 4 * 5.
  EXPECT_EQ(five.OrderValue(), 0x04030201u + 120u);
  PackedCode six(std::array<uint8_t, 6>{255, 255, 255, 255, 255, 255});
  uint32_t product = 1;
  // Both sides are uint32_t arithmetic, so they wrap alike modulo 2^32 and the comparison still
  // holds.
  for (int i = 0; i < 6; ++i) product *= 255u;
  EXPECT_EQ(six.OrderValue(), 0xFFFFFFFFu + product);
  // Class 5 and above has no type: not valid even with a non-zero order value.
  EXPECT_FALSE(PackedCode(std::array<uint8_t, 6>{0xA0, 1, 0, 0, 0, 0}).IsValid());
}

TEST(PackedCodeTest, LettersOfCptCodes) {
  // Letter() gives the letter itself. HasCptLetter is true for CPT codes with a letter (F, T) and
  // false for an HCPCS letter or for no letter.
  EXPECT_EQ(PackedCode::FromText("0001F").Letter(), 'F');
  EXPECT_TRUE(PackedCode::FromText("0001F").HasCptLetter());
  EXPECT_TRUE(PackedCode::FromText("0101T").HasCptLetter());
  EXPECT_FALSE(PackedCode::FromText("99213").HasCptLetter());
  EXPECT_EQ(PackedCode::FromText("J1234").Letter(), 'J');
  EXPECT_FALSE(PackedCode::FromText("J1234").HasCptLetter());
  // An ICD-10-CM code has no letter field, so Letter() gives 0 even though E11.9 starts with E.
  EXPECT_EQ(PackedCode::FromText("E11.9").Letter(), 0);
}

TEST(PackedCodeTest, ComparesWithText) {
  // The text side goes through FromText, so the automatic V-code rule applies to it.
  EXPECT_TRUE(PackedCode::FromText("E11.9") == "E11.9");
  EXPECT_FALSE(PackedCode::FromText("E11.9") == "E11.8");
  EXPECT_TRUE(PackedCode::FromText("99213") < PackedCode::FromText("99214"));
}

}  // namespace
