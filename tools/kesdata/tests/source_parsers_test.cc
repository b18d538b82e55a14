// Table-driven tests of the public-source line parsers on small inline fixtures.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "derive/drg_appendix.h"
#include "derive/mce_file.h"
#include "sources/icd10cm/gem_file.h"
#include "sources/icd10cm/icd10_text.h"
#include "sources/icd10cm/order_file.h"
#include "sources/supplement/drg_weights.h"

namespace kesdata {
namespace {

// Pads with spaces or truncates to exactly width characters.
std::string pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// An order-file line in the published layout.
std::string orderLine(const char* number, const char* code, char flag, const char* shortText,
                      const char* longText) {
  // Same layout as the store's order lines, but with no line ending, so each case controls its own
  // ending.
  return std::string(number) + " " + pad(code, 7) + " " + flag + " " + pad(shortText, 60) + " " + longText;
}

TEST(OrderFile, ReadsCodesAndRefusesMalformedLines) {
  struct Case {
    std::string line;
    bool ok;
    std::string code;
    bool billable;
    std::string shortText, longText;
  } cases[] = {
      {orderLine("00001", "A00", '0', "Cholera", "Cholera"), true, "A00", false, "Cholera", "Cholera"},
      {orderLine("00002", "A000", '1', "Cholera due to Vibrio", "Cholera due to Vibrio cholerae 01") + "\r",
       true, "A00.0", true, "Cholera due to Vibrio", "Cholera due to Vibrio cholerae 01"},
      {orderLine("54724", "S72001A", '1', "Fx", "Fracture, initial encounter"), true, "S72.001A", true, "Fx",
       "Fracture, initial encounter"},
      {orderLine("00003", "A001", '2', "x", "y"), false},           // flag neither 0 nor 1
      {orderLine("00004", "0A01", '1', "x", "y"), false},           // not an ICD-10-CM code
      {orderLine("0000X", "A001", '1', "x", "y"), false},           // no order number
      {orderLine("00005", "A001", '1', "x", ""), false},            // no long description
      {"00006 A001    1 Cholera", false},                           // truncated
  };
  for (const Case& c : cases) {
    ParseIssues issues;
    auto entries = parseOrderFile(c.line, &issues);
    SCOPED_TRACE(c.line);
    ASSERT_EQ(entries.size(), c.ok ? 1u : 0u);
    ASSERT_EQ(issues.size(), c.ok ? 0u : 1u);
    if (!c.ok) {
      EXPECT_EQ(issues[0].line, 1u);
      continue;
    }
    // Codes come back dotted, e.g. "A000" becomes "A00.0" and "S72001A" becomes "S72.001A". The
    // trailing "\r" in the second case does not reach the long text.
    EXPECT_EQ(entries[0].code, c.code);
    EXPECT_EQ(entries[0].billable, c.billable);
    EXPECT_EQ(entries[0].shortText, c.shortText);
    EXPECT_EQ(entries[0].longText, c.longText);
  }
}

// An addenda line has its tag padded to 13 columns, then the flag, code and texts in the
// order-file layout.
TEST(OrderFile, AddendaTagsAndTheSummaryAfterTheBlankLine) {
  auto line = [](const char* tag, char flag, const char* code, const char* text) {
    return pad(tag, 13) + flag + " " + pad(code, 7) + " " + pad(text, 60) + " " + text + "\n";
  };
  std::string text = line("Add:", '1', "A925", "Zika virus disease") +
                     line("Revise from:", '1', "C7A094", "Old title") +
                     line("Revise to:", '1', "C7A094", "New title") + line("Delete:", '0', "Z9889", "Gone") +
                     line("Moved:", '1', "A000", "Unknown tag") + "\nHeaders\n  21914 headers in file\n";
  ParseIssues issues;
  auto addenda = parseOrderAddenda(text, &issues);
  ASSERT_EQ(addenda.size(), 4u);
  EXPECT_EQ(addenda[0].kind, AddendumKind::kAdd);
  EXPECT_EQ(addenda[0].entry.code, "A92.5");
  EXPECT_EQ(addenda[2].kind, AddendumKind::kReviseTo);
  EXPECT_EQ(addenda[2].entry.longText, "New title");
  EXPECT_EQ(addenda[3].kind, AddendumKind::kDelete);
  EXPECT_FALSE(addenda[3].entry.billable);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].line, 5u);
}

TEST(GemFile, ReadsMappingsAndNoMapLines) {
  ParseIssues issues;
  // Each line has an ICD-10-CM code, an ICD-9 code and a five-digit flag field.
  auto gem = parseGemFile(
      "A000    0010  00000\r\n"
      "A021    99591 10112\n"
      "R29700  NoDx  11000\n"
      "W00XXXA E8859 10000\n"
      "T8853XD v5889 10000\n"     // the release's lower case
      "A000    0010\n"             // two fields
      "A000    0010  0000X\n"      // flags not digits
      "1000    0010  00000\n",     // not an ICD-10-CM code
      &issues);
  // The first five lines are read and the last three are rejected. "NoDx" yields an empty ICD-9
  // code, "E8859" is dotted as an E code ("E885.9"), and the lower-case "v5889" comes back as
  // "V58.89".
  ASSERT_EQ(gem.size(), 5u);
  EXPECT_EQ(gem[0].icd10, "A00.0");
  EXPECT_EQ(gem[0].icd9, "001.0");
  EXPECT_EQ(gem[1].icd9, "995.91");
  EXPECT_EQ(gem[1].flags, "10112");
  EXPECT_EQ(gem[2].icd9, "");
  EXPECT_EQ(gem[3].icd9, "E885.9");
  EXPECT_EQ(gem[4].icd10, "T88.53XD");
  EXPECT_EQ(gem[4].icd9, "V58.89");
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_EQ(issues[0].line, 6u);
  EXPECT_EQ(issues[2].line, 8u);
}

// ICD-10-CM codes always take the dot after the third character. ICD-9 diagnosis codes do too,
// except E codes, which take it after the fourth: "E9479" becomes "E947.9" and "E914" gets no dot.
// V codes keep the three-character rule ("V09.0").
TEST(CodeTexts, DotPlacement) {
  struct {
    const char *in, *icd10, *icd9;
  } cases[] = {{"A00", "A00", "A00"},         {"A000", "A00.0", "A00.0"},
               {"S72001A", "S72.001A", "S72.001A"}, {"0010", "001.0", "001.0"},
               {"E9479", "E94.79", "E947.9"},  {"E914", "E91.4", "E914"},
               {"V090", "V09.0", "V09.0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(dottedIcd10(c.in), c.icd10) << c.in;
    EXPECT_EQ(dottedIcd9Diagnosis(c.in), c.icd9) << c.in;
  }
}

TEST(MceFile, ReadsEditsAndRefusesBadLines) {
  ParseIssues issues;
  // The first line is a header. Each row has eight tab-separated fields, with undotted codes and
  // code type D or P.
  auto edits = parseMceFile(
      "MCE_Version\tICD_Version\tMCE_Section\tMCE_Subsection\tMCE_Edit_Type\tICD_Code_Type\tICD_Code\tICD_Desc\n"
      "34\t10\t4\tA\tNewborn_Only\tD\tA33\tTetanus neonatorum\n"
      "32\t9\t5\tB\tFemale_Only\tP\t6521\tOvary procedure\n"
      "34\t11\t4\tA\tNewborn_Only\tD\tA33\tx\n"      // ICD version
      "34\t10\t4\tA\tNewborn_Only\tX\tA33\tx\n"      // code type
      "34\t10\t4\tA\tNewborn_Only\tD\tA3.3\tx\n"     // code with a dot
      "34\t10\t4\tA\n",                               // too few fields
      &issues);
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0].icdVersion, 10);
  EXPECT_EQ(edits[0].editType, "Newborn_Only");
  EXPECT_FALSE(edits[0].procedure);
  EXPECT_EQ(edits[1].icdVersion, 9);
  EXPECT_TRUE(edits[1].procedure);
  EXPECT_EQ(edits[1].code, "6521");
  ASSERT_EQ(issues.size(), 4u);
  EXPECT_EQ(issues[0].line, 4u);
}

TEST(DrgAppendix, MarksCcMccAndBothKindsOfHac) {
  // Boxed "Appendix" headings switch the current appendix, so F's code is not marked. Codes in G
  // become CC, and those in H, including Part 2, become MCC. In the HAC list, a diagnosis followed
  // by AND and a procedure or another group is conditional, while a lone one is a plain HAC.
  const char* text =
      "|   Appendix F Unrelated Operating Room Procedures   |\n"
      "  A000    not marked: appendix F\n"
      "|    Appendix G Diagnoses Defined as Complications or Comorbidities    |\n"
      "Diagnoses in Appendix G are considered complications\n"
      "  A000    Cholera due to Vibrio cholerae 01, biovar cholerae\n"
      "| Appendix H Diagnoses Defined as Major Complications or Comorbidities |\n"
      "  A021    Salmonella sepsis\n"
      "Appendix H Part 2: Codes that are Major CC only if patient discharged alive\n"
      "  I462  Cardiac arrest due to underlying cardiac condition\n"
      "|         Appendix I Hospital Acquired Conditions (HACS) List          |\n"
      "HAC 02: AIR EMBOLISM\n"
      "  T800XXA MCC Air embolism following infusion\n"
      "HAC 09: SURGICAL SITE INFECTION\n"
      "  K6811 CC  Postprocedural retroperitoneal abscess\n"
      "AND\n"
      "  0DTJ4ZZ* Resection of Appendix\n"
      "HAC 11: SURGICAL SITE INFECTION - BARIATRIC SURGERY\n"
      "PROCEDURES\n"
      "  0D16079 Bypass Stomach to Duodenum\n"
      "AND\n"
      "PRINCIPAL DIAGNOSES\n"
      "  E6601     Morbid (severe) obesity due to excess calories\n"
      "AND\n"
      "SECONDARY DIAGNOSIS\n"
      "  K9501   CC  Infection due to gastric band procedure\n";
  auto marks = parseDrgAppendices(text);
  struct {
    const char* code;
    DrgMark mark;
  } expected[] = {{"A000", DrgMark::kCc},
                  {"A021", DrgMark::kMcc},
                  {"I462", DrgMark::kMcc},
                  {"T800XXA", DrgMark::kHac},
                  {"K6811", DrgMark::kConditionalHac},
                  {"K9501", DrgMark::kConditionalHac}};  // E6601, a principal diagnosis, is not marked
  // Procedure codes such as 0DTJ4ZZ and 0D16079 are not in the result, so it holds only the six
  // diagnoses, in file order.
  ASSERT_EQ(marks.size(), std::size(expected));
  for (size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ(marks[i].code, expected[i].code);
    EXPECT_EQ(marks[i].mark, expected[i].mark) << marks[i].code;
  }
}

TEST(DrgWeights, RowsAndTheStoredRecord) {
  ParseIssues issues;
  auto rows = parseDrgWeights(
      "DRG\tMDC\tTYPE\tTITLE\tWEIGHT\tGMLOS\n"
      "1\t98\tSURG\tHEART TRANSPLANT\t27.1011\t30.0\n"
      "638\t10\tMED\tDIABETES W CC\t.8382\t3.0\n"
      "230\t5\t1\n",
      &issues);
  // rows is keyed by DRG number. MDC 98 is read as -1, and ".8382" parses without a leading zero.
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].line, 4u);
  EXPECT_EQ(rows[1].mdc, -1);
  auto record = drgRecord(rows[638]);
  // The stored record holds a little-endian DRG number at bytes 0-1, a NUL-terminated title from
  // byte 2, a float weight at byte 130 and the MDC at bytes 142-143.
  EXPECT_EQ(record[0] | (record[1] << 8), 638);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[2])), "DIABETES W CC");
  float weight;
  std::memcpy(&weight, &record[130], 4);
  EXPECT_FLOAT_EQ(weight, 0.8382f);
  EXPECT_EQ(record[142] | (record[143] << 8), 10);
}

}  // namespace
}  // namespace kesdata
