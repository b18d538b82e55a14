/*
 * Builds the sample program directory that the report tests print from. codes() assembles a store
 * record for each code the reports read. The constructor writes those records, a CCI data set with
 * its version label and a primary-procedure map, and only then creates and loads the CCI.
 * contextFor points a print context at that CCI and at the world's primary-procedure map.
 */
#include "print/testing/report_world.h"

#include <string>
#include <vector>

namespace kes::print::testing {
namespace {

using edits::testing::code;
using edits::testing::described;
using edits::testing::drgNode;

std::vector<store::CodeRecords> codes() {
  auto office = described("99201", "Office visit");
  // Under the Notes rule the tab becomes a field separator and CR LF splits the text, giving a
  // field line followed by a plain line.
  office.guidelines = {"Visit guideline\tone\r\nSecond line"};
  office.parentheticals = {"(see 99211)"};
  // The PDF test expects these to print as "2018 Summer p. 12" and "2017 Jan p. 4-5".
  office.references = {{2018, {'Q', '3'}, "12"}, {2017, {0, 2}, "4-5"}};
  office.crosscodes.resize(1);  // no radiology, medicine or Vol 3 codes
  office.crosscodes[0].groups[0] = {code("401.9"), code("250.00")};
  office.crosscodes[0].groups[2] = {code("J1100")};
  office.crosscodes[0].groups[4] = {code("80053")};
  office.extraCrosscodes = {code("00100")};
  // The PDF test reads the first entry back as "25 Significant service", without the hyphen.
  office.modifiers = {{"-25\tSignificant service", "57\tDecision for surgery"}};
  office.lay = {"Lay description"};
  // The PDF test expects the byte \x95 to come back as a bullet character. The text holds a blank,
  // so its first line becomes the policy heading.
  office.policies = {std::string("100-04 Claims processing\r\nBody with a \x95 bullet")};

  auto other = described("99202", "Office visit 2");
  other.parentheticals = {"(see 99211)"};

  auto injection = described("J1100", "Injection");
  injection.sectionNotes = {"Injections\tdrugs\r\nA0001\tsupply"};
  injection.crosscodes.resize(1);
  injection.crosscodes[0].groups[0] = {code("250.00")};
  injection.crosscodes[0].groups[2] = {code("99201")};
  injection.annotation = "HCPCS annotation";
  injection.modifiers = {{"JW\tDrug discarded"}};

  auto diabetes = described("250.00", "Diabetes");
  // In the PDF test, the -2 of DRG 638 prints as MDC "ALL" and the -1 of DRG 1 as "PRE"; only 638
  // gets a footnote line.
  diabetes.drgs = {drgNode(638, "Diabetes w CC", 0.9694f, 4.2f, 5.0f, -2, "A footnote"),
                   drgNode(1, "Pre", 10.5f, 12.0f, 14.0f, -1, "")};
  // Empty page texts: Coding Clinic references print no page.
  diabetes.references = {{2013, {'Q', '1'}, ""}, {2004, {0, 2}, ""}, {2005, {5, 5}, ""}};
  diabetes.annotation = "First~Second";
  auto category = described("250", "Diabetes mellitus");
  category.sectionNotes = {"Diabetes notes\r\nUse additional code"};

  auto procedure = described("45.13", "Endoscopy");
  procedure.procCrosscodes = {code("99202"), code("10060")};

  // ICD-10-CM codes carry a trailing "#", as contextFor's comment notes.
  auto icd10Category = described("E11#", "Type 2 diabetes mellitus");
  icd10Category.sectionNotes = {"Section text"};
  auto icd10 = described("E11.9#", "Type 2 diabetes mellitus without complications");
  icd10.categoryNotes = {"Category text"};

  return {office,
          other,
          described("11001", "Debridement add-on"),
          described("11000", ReportWorld::longDescription()),
          described("11040", "Debridement 1"),
          described("11041", "Debridement 2"),
          described("11043", "Debridement 4"),
          described("10060", "Drainage"),
          described("80053", "Panel"),
          described("00100", "Anesthesia"),
          injection,
          diabetes,
          category,
          described("250.01", "Diabetes type I"),
          described("401.9", "Hypertension"),
          procedure,
          icd10Category,
          icd10};
}

}  // namespace

ReportWorld::ReportWorld(const std::filesystem::path& programDir) : world(programDir) {
  world.writeStore(codes());
  world.setDataVersion("CCI_0", "v1 sample");
  // In the PDF test, the first pair prints as "Mutually Exclusive" with modifier "Allowed".
  world.writeCci(0, {{code("99201"), code("99202"), 12, 1}, {code("99201"), code("10060"), 20, 0}});
  // 11001 maps to the ranges 11000–11000 and 11040–11043. Only codes in the store print, so 11042
  // does not appear.
  world.writePrimaryPx({{code("11001"), {{code("11000"), code("11000")}, {code("11040"), code("11043")}}}});
  // The CCI is created and loaded after all the writes above.
  cci = std::make_unique<CCI>();
  cci->loadData(cci->dataSetId());
}

PrintContext ReportWorld::contextFor(const char* codeText) {
  PrintContext context;
  context.code = edits::testing::code(codeText);
  context.listingHasLines = true;
  context.cci = cci.get();
  context.primaryProcedures = &primaryProcedures;
  return context;
}

std::string ReportWorld::longDescription() {
  std::string text;
  while (text.size() < 200) text += "debridement ";
  // Seventeen repeats of the 12-character word give 204 characters, cut to exactly 200 in
  // mid-word.
  return text.substr(0, 200);
}

}  // namespace kes::print::testing
