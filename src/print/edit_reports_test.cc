// The reports of a code's edits and reference records: which the Print Report dialog offers
// for a code, and the lines or records each one prints.
#include <gtest/gtest.h>

#include <filesystem>

#include "print/reference_reports.h"
#include "print/report_records.h"
#include "print/report_table.h"
#include "print/testing/report_world.h"
#include "recording_sink.h"
#include "temp_dir.h"

namespace kes::print {
namespace {

using Lines = std::vector<std::string>;

// Each test gets its own temporary directory, a sink that records the messages shown, and a report
// world built in that directory; context_ holds the context of the latest build call.
class EditReportsTest : public ::testing::Test {
 protected:
  // The one report `bit` of the code, as the print job fills it.
  ReportContent build(const char* code, int bit) {
    // The context is kept in the fixture rather than in a local, so it outlives this call for the
    // rest of the test.
    context_ = reports.contextFor(code);
    std::vector<ReportSource> sources = reportSources(bit, context_);
    // A bit that selects no source, or more than one, gives an empty ReportContent instead of
    // failing; a single source is called at once, as the print job would call it.
    return sources.size() == 1 ? sources[0]() : ReportContent{};
  }
  // Captions of the options that are both enabled and in the code-specific group, in the order
  // reportOptions returns them; enabled options of other groups are skipped.
  std::vector<std::string> enabledCodeOptions(const PrintContext& context) {
    std::vector<std::string> enabled;
    for (const ReportOption& option : reportOptions(context))
      if (option.enabled && option.group == ReportGroup::CodeSpecific) enabled.push_back(option.caption);
    return enabled;
  }

  test::TempDir dir;
  test::RecordingSink sink;
  testing::ReportWorld reports{dir.path()};
  PrintContext context_;
};

// Each code must enable exactly its captions, in dialog order: 99201 has six, 11001 gets notes
// only through its primary procedures, and 401.9 has none.
TEST_F(EditReportsTest, DialogOffersTheReportsWithData) {
  const std::vector<std::pair<const char*, Lines>> cases = {
      {"99201",
       {"Guidelines, Notes, References", "Annotations or Lay Descriptions", "Modifiers", "Crosscoder",
        "CCI Unbundle Edits", "CMS Pub-100 References"}},
      {"11001", {"Guidelines, Notes, References"}},  // its primary procedures alone
      {"J1100", {"Guidelines, Notes, References", "Annotations or Lay Descriptions", "Modifiers", "Crosscoder"}},
      {"250.00", {"Guidelines, Notes, References", "Annotations or Lay Descriptions", "DRG Crosscoder"}},
      {"250.01", {"Guidelines, Notes, References"}},  // its category's notes
      {"45.13", {"Crosscoder"}},
      {"E11.9#", {"Guidelines, Notes, References"}},
      {"401.9", {}},
  };
  // Streaming the code into the failure message names the case that failed.
  for (const auto& [code, expected] : cases) EXPECT_EQ(enabledCodeOptions(reports.contextFor(code)), expected) << code;

  // Without listing lines only the reports that go by their records stay.
  PrintContext unlisted = reports.contextFor("99201");
  // With listingHasLines cleared, the line-based reports drop out and only Modifiers and CCI
  // Unbundle Edits, which print records, remain enabled.
  unlisted.listingHasLines = false;
  EXPECT_EQ(enabledCodeOptions(unlisted), (Lines{"Modifiers", "CCI Unbundle Edits"}));
  // Without the window's readers there is no CCI report and no primary procedure.
  PrintContext bare = reports.contextFor("11001");
  bare.cci = nullptr;
  bare.primaryProcedures = nullptr;
  EXPECT_TRUE(enabledCodeOptions(bare).empty());
}

TEST_F(EditReportsTest, LineReportsOfEachKind) {
  struct Case {
    const char* code;
    int bit;
    const char* name;
    LineLayout layout;
    Lines lines;
  };
  // Titles follow the data found: 99202 has only instructions, so its title reads "CPT
  // Instructions" rather than "CPT Guidelines & Instructions", and E11.9# prints as E11.9.
  const Case cases[] = {
      {"99201", RB_NOTES, "CPT Section Notes", LineLayout::Notes,
       {"CPT Guidelines & Instructions - 99201", "0|Section Notes", "Visit guideline|one", "Second line",
        "0|Instructions", "(see 99211)"}},
      {"99202", RB_NOTES, "CPT Section Notes", LineLayout::Notes,
       {"CPT Instructions - 99202", "0|Instructions", "(see 99211)"}},
      {"11001", RB_NOTES, "CPT Section Notes", LineLayout::Notes,  // 11042 is not in the store
       {"CPT Section Notes - 11001", "0|\r\nPrimary PX",
        "11000\t" + wrapPrimaryDescription(testing::ReportWorld::longDescription()), "11040\tDebridement 1",
        "11041\tDebridement 2", "11043\tDebridement 4"}},
      {"250.01", RB_NOTES, "ICD-9-CM Instructional Notes", LineLayout::OneColumn,
       {"ICD-9-CM Instructional Notes - 250.01", "0|Diabetes notes", "Use additional code"}},
      {"J1100", RB_NOTES, "HCPCS Section Notes", LineLayout::TwoColumn,
       {"HCPCS Section Notes - J1100", "0|Injections\tdrugs", "A0001|supply"}},
      {"E11.9#", RB_NOTES, "ICD-10-CM Instructional Notes", LineLayout::OneColumn,  // no chapter notes
       {"ICD-10-CM Instructional Notes - E11.9", "0|Section Notes", "Section text", "0|Category Notes",
        "Category text"}},
      {"99201", RB_CPT_ASSISTANT, "CPT Assistant References", LineLayout::Reference,
       {"CPT Assistant Reference - 99201", "2018|Summer|p. 12", "2017|Jan|p. 4-5"}},
      {"250.00", RB_AHA_REFERENCES, "AHA Clinical Codes", LineLayout::Reference,
       {"AHA Coding Clinic Reference - 250.00", "2013|First Quarter", "2004|Jan-Mar", "2005|Jun"}},
      {"250.00", RB_ANNOTATIONS, "ICD-9 Annotations", LineLayout::OneColumn,
       {"ICD-9 Annotations - 250.00", "First", "Second"}},
      {"99201", RB_ANNOTATIONS, "Lay Descriptions", LineLayout::OneColumn,
       {"CPT Lay Descriptions - 99201", "Lay description"}},
      {"J1100", RB_ANNOTATIONS, "HCPCS Annotations", LineLayout::OneColumn,
       {"HCPCS Annotations - J1100", "HCPCS annotation"}},
      {"99201", RB_CMS_REFERENCES, "CPT CMS Pub-100 References", LineLayout::OneColumn,
       {"CPT CMS Pub-100 References - 99201", "0| 100-04 Claims processing", "Body with a \x95 bullet"}},
      {"99201", RB_CROSSCODES, "CPT X Codes", LineLayout::TwoColumn,  // no radiology, medicine or Vol 3 codes
       {"CPT Crosscodes - 99201", "0|ICD-9 Vol. 1", "250.00|Diabetes", "401.9|Hypertension", "0|HCPCS Codes",
        "J1100|Injection", "0|Lab Codes", "80053|Panel", "0|Anesthesia Codes", "00100|Anesthesia"}},
      {"J1100", RB_CROSSCODES, "HCPCS X Codes", LineLayout::TwoColumn,
       {"HCPCS Crosscodes - J1100", "0|ICD-9 Vol. 1", "250.00|Diabetes", "0|CPT Codes", "99201|Office visit"}},
      {"45.13", RB_CROSSCODES, "ICD-9 X Codes", LineLayout::TwoColumn,  // stored order
       {"ICD-9 Volume 3 Crosswalk Codes - 45.13", "99202|Office visit 2", "10060|Drainage"}},
      {"250.00", RB_DRG, "DRG X Codes", LineLayout::Drg,
       {"DRG Cross Codes - 250.00", "0|", "638|Diabetes w CC|  4.2|  5.0|  0.9694|ALL|A footnote",
        "1|Pre| 12.0| 14.0| 10.5000|PRE|"}},
  };
  for (const Case& c : cases) {
    // Tags every failure in the loop with the code and bit of its case.
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.bit));
    const ReportContent content = build(c.code, c.bit);
    // Line reports carry no record data; only record reports such as modifiers and CCI fill data.
    EXPECT_FALSE(content.data.has_value());
    EXPECT_EQ(content.name, c.name);
    EXPECT_EQ(content.layout, c.layout);
    EXPECT_EQ(content.lines, c.lines);
  }
  // No case may show a message, since every report here loads its data.
  EXPECT_TRUE(sink.shown.empty());
}

// Reduces a record to the texts of its items, in order, so a record compares as a plain list of
// column strings.
Lines texts(const CPrintRecord& record) {
  Lines out;
  for (const CPrintItem& item : record.items) out.push_back(item.text);
  return out;
}

TEST_F(EditReportsTest, ModifierAndCciRecordsUnderColumnHeaders) {
  ReportContent modifiers = build("99201", RB_MODIFIERS);
  ASSERT_TRUE(modifiers.data.has_value());
  EXPECT_EQ(modifiers.name, "CPT Modifiers - 99201");
  EXPECT_TRUE(modifiers.data->printColumnHeaders);
  ASSERT_EQ(modifiers.data->columns.size(), 2u);
  EXPECT_EQ(modifiers.data->columns[1].title, "Description");
  // The description column's position is checked exactly against 0.65.
  EXPECT_DOUBLE_EQ(modifiers.data->columns[1].position, 0.65);
  ASSERT_EQ(modifiers.data->records.size(), 2u);
  EXPECT_EQ(texts(modifiers.data->records[0]), (Lines{"25", "Significant service"}));
  EXPECT_EQ(build("J1100", RB_MODIFIERS).name, "HCPCS Modifiers - J1100");

  // 99201 is never a column-2 code: that section is left out.
  ReportContent cci = build("99201", RB_CCI);
  ASSERT_TRUE(cci.data.has_value());
  // The report name joins the CCI version text and the code.
  EXPECT_EQ(cci.name, "CCI - Version v1 sample - 99201");
  // Three records: the column-1 section heading, then one row per conflicting column-2 code, 10060
  // before 99202, each with code, reason, whether a modifier is allowed, and description.
  ASSERT_EQ(cci.data->records.size(), 3u);
  EXPECT_EQ(texts(cci.data->records[0]), (Lines{"\nColumn2 Codes conflicting with 99201 as a Column1"}));
  EXPECT_EQ(texts(cci.data->records[1]), (Lines{"10060", "Unknown Reason", "Not Allowed", "Drainage"}));
  EXPECT_EQ(texts(cci.data->records[2]),
            (Lines{"99202", "Mutually Exclusive Procedures", "Allowed", "Office visit 2"}));
}

// Overwrites mdix.dat with 0xFF bytes of its own length, so the file still exists at the same size
// but its records can no longer be read.
TEST_F(EditReportsTest, ARecordThatCannotBeReadGivesAMessageAndNoLines) {
  const std::filesystem::path records = dir / "data" / "mdix.dat";
  reports.world.writeFile("data/mdix.dat", std::string(std::filesystem::file_size(records), '\xFF'));
  EXPECT_TRUE(build("99201", RB_CROSSCODES).lines.empty());
  EXPECT_TRUE(build("250.00", RB_DRG).lines.empty());
  // Each failed report shows kUnableToLoadData once, so the two builds leave exactly two messages.
  EXPECT_EQ(sink.texts(), (Lines{kUnableToLoadData, kUnableToLoadData}));
}

TEST_F(EditReportsTest, ReportsWithoutTheirRecordGiveNothing) {
  // The print job leaves a report without lines out; kes print may ask for any report.
  EXPECT_TRUE(notesReport(edits::testing::code("401.9"), nullptr).empty());
  EXPECT_TRUE(build("401.9", RB_DRG).lines.empty());
  // Reports that would print no lines give no source at all, so even a mask of three bits yields
  // an empty list.
  EXPECT_TRUE(reportSources(RB_CROSSCODES | RB_DRG | RB_NOTES, reports.contextFor("401.9")).empty());
}

}  // namespace
}  // namespace kes::print
