// The CPT input format, the supplement format and the description record forms.
#include <gtest/gtest.h>

#include <string>

#include "model/code_model.h"
#include "model/description.h"
#include "model/line_flags.h"
#include "sources/cpt/cpt_book.h"
#include "sources/cpt/cpt_file.h"
#include "sources/supplement/supplement.h"

namespace kesdata {
namespace {

// fitToWidth cuts at the last word boundary within the limit. "Typhoid fever with heart
// involvement" is 36 characters, so it ends after "heart" at 24. "Salmonella enteritis," fits in
// 21 but loses its trailing comma. A first word longer than the limit is cut at exactly 35, and
// text exactly as long as the limit (11) stays whole.
TEST(DescriptionForms, CutAtWordBoundaries) {
  struct {
    const char* text;
    size_t limit;
    const char* expected;
  } cases[] = {
      {"Cholera", 35, "Cholera"},
      {"Typhoid fever with heart involvement", 35, "Typhoid fever with heart"},
      {"Diab d/t undrl cond w mild nonprlf diab rtnop w mclr edema", 48, "Diab d/t undrl cond w mild nonprlf diab rtnop w"},
      {"Salmonella enteritis, unspecified site and more", 21, "Salmonella enteritis"},  // trailing comma dropped
      {"Pneumonoultramicroscopicsilicovolcanoconiosis of lung", 35,
       "Pneumonoultramicroscopicsilicovolca"},                                         // one long word: hard cut
      {"exactly ten", 11, "exactly ten"},
  };
  for (const auto& c : cases) EXPECT_EQ(fitToWidth(c.text, c.limit), c.expected) << c.text;
}

// The record is three tab-separated fields: the full text and two shorter cuts ending at word
// boundaries. Tabs, CR and LF each become a space, so "\r\n" leaves two spaces and the record's
// own separators stay unambiguous. With an empty second text, all three fields come from the
// first.
TEST(DescriptionForms, RecordUsesTheShortTextAndFallsBackToTheLongOne) {
  EXPECT_EQ(makeDescriptionRecord("Cholera due to Vibrio cholerae 01, biovar cholerae",
                                  "Cholera due to Vibrio cholerae 01, biovar cholerae"),
            "Cholera due to Vibrio cholerae 01, biovar cholerae\tCholera due to Vibrio cholerae 01"
            "\tCholera due to Vibrio cholerae 01, biovar");
  EXPECT_EQ(makeDescriptionRecord("Long\ttext\r\nhere", ""), "Long text  here\tLong text  here\tLong text  here");
}

// Tab-separated records, with # lines as comments. VERSION names the edition, SECTION gives a
// level and title, and CODE gives code, flags, short text and full text. "-" means no flags, and
// an empty short text is allowed, as for 99202.
const char* kCpt =
    "# comment\n"
    "VERSION\tCPT TEST\n"
    "SECTION\t1\tEvaluation\n"
    "SECTION\t2\tOffice\n"
    "CODE\t99201\theading\tVisit short\tOffice visit, new patient\n"
    "CODE\t99224\tresequenced,new\tObs short\tObservation care\n"
    "CODE\t99202\taddon,mod51-exempt,female\t\tSecond visit\n"
    "SECTION\t1\tCategory II\n"
    "CODE\t0001F\t-\tComposite\tHeart failure composite\n";

TEST(CptFile, BuildsRangesCodesSequencesAndFlags) {
  ParseIssues issues;
  CptFile file = parseCptFile(kCpt, &issues);
  ASSERT_TRUE(issues.empty()) << issues[0].why;
  EXPECT_EQ(file.version, "CPT TEST");
  ASSERT_EQ(file.ranges.size(), 2u);
  EXPECT_EQ(file.ranges[0].headings.size(), 2u);
  // A second level-1 SECTION starts a new range holding only its own heading.
  EXPECT_EQ(file.ranges[1].headings.size(), 1u);  // a level-1 heading drops the deeper ones

  CodeModel model;
  std::string error;
  ASSERT_TRUE(addCptBook(file, model, &error)) << error;
  const Code* resequenced = model.cpt.find("99224");
  ASSERT_NE(resequenced, nullptr);
  // 99224 is the second CODE line, so its sequence is 2 although it is numerically above 99202.
  EXPECT_EQ(resequenced->sequence, 2u);  // book order, not numeric order
  EXPECT_EQ(getField(resequenced->flags1, cpt::kChangeLow, cpt::kChangeHigh), kChangeNew);
  EXPECT_TRUE(resequenced->flags1 & cpt::kResequenced);
  const Code* addon = model.cpt.find("99202");
  // The addon flag sets the add-on field to 1, and female sets the sex field to 2.
  EXPECT_EQ(getField(addon->flags1, cpt::kAddOnLow, cpt::kAddOnHigh), 1u);
  EXPECT_EQ(getField(addon->flags1, cpt::kSexLow, cpt::kSexHigh), 2u);
  EXPECT_TRUE(addon->flags1 & cpt::kMod51Exempt);

  const auto& set = model.tabular.cpt;
  ASSERT_EQ(set.sections.size(), 2u);
  // A range's first and last codes follow book order, so the last is 99202, not 99224. The
  // sequences 1 to 3 cover its three codes, and the next range starts at 4.
  EXPECT_EQ(set.sections[0].firstCode, "99201");
  EXPECT_EQ(set.sections[0].lastCode, "99202");
  EXPECT_EQ(set.sections[0].lowSeq, 1);
  EXPECT_EQ(set.sections[0].highSeq, 3);
  EXPECT_EQ(set.sections[1].lowSeq, 4);
  EXPECT_EQ(set.sections[0].headerLines[0].text, "\x80\x80\tEvaluation");
  // The level-2 header line carries one more tab than the level-1 line.
  EXPECT_EQ(set.sections[0].headerLines[1].text, "\xC0\xC0\t\tOffice");
  ASSERT_EQ(set.headings.size(), 2u);  // 99201 (flagged) and 0001F (first of its range)
  EXPECT_EQ(set.headings[1].key, "0001F");
  EXPECT_EQ(set.headings[0].lines[1].text.text, "\x80\t99224\tObservation care");
  EXPECT_EQ(set.headings[0].lines[1].sequence, 2);
}

TEST(CptFile, EveryMalformedLineIsReportedWithItsNumber) {
  struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"TITLE\tx", "unknown record"},
      {"CODE\t9920\t-\ta\tb", "not a CPT code"},
      {"CODE\tJ1234\t-\ta\tb", "not a CPT code"},
      {"CODE\t99203\tshiny\ta\tb", "unknown flag"},
      {"CODE\t99203\t-\ta", "CODE needs"},
      {"CODE\t99203\t-\ta\t", "empty full description"},
      {"CODE\t99203\t-\ta\tb|c", "'|'"},
      {"CODE\t99201\t-\ta\tb", "listed twice"},
      {"CODE\t0002F\t-\ta\tb", "another trailing letter"},
      {"SECTION\t4\tToo deep", "without a level 3"},
      {"SECTION\t0\tBad level", "level 1-4"},
  };
  for (const auto& c : cases) {
    std::string text = std::string("SECTION\t1\tE\nSECTION\t2\tO\nCODE\t99201\t-\ta\tb\n") + c.line + "\n";
    ParseIssues issues;
    parseCptFile(text, &issues);
    ASSERT_EQ(issues.size(), 1u) << c.line;
    EXPECT_EQ(issues[0].line, 4u);
    EXPECT_NE(issues[0].why.find(c.why), std::string::npos) << issues[0].why;
  }
  ParseIssues issues;
  // A CODE line before any SECTION is rejected on its own.
  parseCptFile("CODE\t99201\t-\ta\tb\n", &issues);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_NE(issues[0].why.find("before the first SECTION"), std::string::npos);
}

// Every test starts from the CPT book of kCpt, one ICD-10-CM code (E11.9), one HCPCS code (J1100)
// and one DRG row (638).
class SupplementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ParseIssues issues;
    std::string error;
    ASSERT_TRUE(addCptBook(parseCptFile(kCpt, &issues), model_, &error));
    Code icd10;
    icd10.text = "E11.9";
    model_.icd10cm.add(icd10);
    Code hcpcs;
    hcpcs.text = "J1100";
    model_.hcpcs.add(hcpcs);
    DrgRow row;
    row.drg = 638;
    row.title = "DIABETES W CC";
    drgs_[638] = row;
  }
  CodeModel model_;
  std::map<int, DrgRow> drgs_;
};

TEST_F(SupplementTest, AppliesRecordsToTheirCodes) {
  ParseIssues issues;
  // There are eight record lines; the VERSION line sets model_.versions and is not counted among
  // records. A \n escape in the text becomes CR LF in the guideline. For CPTASSISTANT, "Q3" is
  // kept as its two characters, while the range 1-3 becomes 0 and 2, one less than each end.
  SupplementCounts counts = applySupplement(
      "VERSION\tSURGICAL\tX1\n"
      "CPT\t99201\tGUIDELINE\tFirst\\nline\n"
      "CPT\t99201\tGUIDELINE\tSecond\n"
      "CPT\t99201\tCPTASSISTANT\t2018\tQ3\t12\n"
      "CPT\t99201\tCPTASSISTANT\t2017\t1-3\n"
      "CPT\t99201\tCROSSCODE\t250.00,45.13,J1100,71045,80053,90460,00100\n"
      "CPT\t99201\tMODIFIER\t25\tSeparate service\n"
      "HCPCS\tJ1100\tCROSSCODE\t250.00,99201\n"
      "ICD10CM\tE11.9\tICD9MAP\t250.00,250.02\n",
      drgs_, model_, &issues);
  ASSERT_TRUE(issues.empty()) << issues[0].line << ": " << issues[0].why;
  EXPECT_EQ(counts.records, 8u);
  EXPECT_EQ(model_.versions["SURGICAL"], "X1");
  const auto& r = model_.cpt.find("99201")->records;
  ASSERT_EQ(r.guidelines.size(), 2u);
  EXPECT_EQ(r.guidelines[0], "First\r\nline");
  ASSERT_EQ(r.references.size(), 2u);
  EXPECT_EQ(r.references[0].issue[0], 'Q');
  EXPECT_EQ(r.references[0].issue[1], '3');
  EXPECT_EQ(r.references[0].text, "12");
  EXPECT_EQ(r.references[1].issue[0], 0);
  EXPECT_EQ(r.references[1].issue[1], 2);
  ASSERT_EQ(r.crosscodes.size(), 1u);
  // The first six crosscodes fill the six groups, one each. The seventh, 00100, is kept in
  // extraCrosscodes.
  for (size_t g = 0; g < 6; ++g) EXPECT_EQ(r.crosscodes[0].groups[g].size(), 1u) << "group " << g;
  ASSERT_EQ(r.extraCrosscodes.size(), 1u);
  EXPECT_EQ(r.extraCrosscodes[0].ToText(), "00100");
  EXPECT_EQ(r.modifiers.at(0).at(0), "25\tSeparate service");
  const auto& h = model_.hcpcs.find("J1100")->records;
  EXPECT_EQ(h.crosscodes.at(0).groups[2].at(0).ToText(), "99201");  // CPT is HCPCS group 2
  const auto& m = model_.icd10cm.find("E11.9")->records.icd9Map;
  ASSERT_TRUE(m.has_value());
  // An ICD9MAP line on an ICD-10-CM code fills only the second list of the pair, here with its two
  // codes.
  EXPECT_TRUE(m->first.empty());
  EXPECT_EQ(m->second.size(), 2u);
}

TEST_F(SupplementTest, BadLinesAreReportedAndSkipped) {
  struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"CPT\t99999\tLAY\tx", "not in the CPT book"},
      {"CPTX\t99201\tLAY\tx", "unknown book"},
      {"CPT\t99201\tSHOUT\tx", "unknown record"},
      {"ICD10CM\tE11.9\tLAY\tx", "not kept for ICD10CM"},
      {"CPT\t99201\tLAY\tx\ty", "wrong number of fields"},
      {"CPT\t99201\tCPTASSISTANT\t18\tQ3", "year"},
      {"CPT\t99201\tCPTASSISTANT\t2018\tQ5", "issue"},
      {"CPT\t99201\tCROSSCODE\t12345", "crosscode of a book"},
      {"CPT\t99201\tCROSSCODE\tnot,codes", "comma-separated list"},
      {"ICD10CM\tE11.9\tICD9MAP\t45.13", "diagnosis codes"},
      {"HCPCS\tJ1100\tCROSSCODE\tJ1200", "crosscode of a book"},
      {"CPT\t99201", "fewer than four"},
  };
  for (const auto& c : cases) {
    ParseIssues issues;
    SupplementCounts counts = applySupplement(std::string("# x\n") + c.line + "\n", drgs_, model_, &issues);
    EXPECT_EQ(counts.records, 0u) << c.line;
    ASSERT_EQ(issues.size(), 1u) << c.line;
    EXPECT_EQ(issues[0].line, 2u);
    EXPECT_NE(issues[0].why.find(c.why), std::string::npos) << c.line << " -> " << issues[0].why;
  }
  // model_ is shared by all the cases, so this shows that none of the LAY lines naming 99201 was
  // applied.
  EXPECT_TRUE(model_.cpt.find("99201")->records.lay.empty());
}

}  // namespace
}  // namespace kesdata
