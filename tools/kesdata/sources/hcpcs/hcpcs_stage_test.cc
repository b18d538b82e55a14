/*
 * Tests the HCPCS stage at two scales. buildHcpcs runs on a small hand-made file, which checks the
 * termination-date cut, flags, short description, processing-note annotation and the tabular
 * sections, headings and listing lines it builds. hcpcsSectionOf is checked at range edges and for
 * a code outside every section. The last test runs the whole stage on the real release zip when it
 * is present and compares every current code against a fresh parse of the same member.
 */
#include "sources/hcpcs/hcpcs_stage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "io/zip_reader.h"
#include "pipeline/report.h"

namespace kesdata {
namespace {

// The short description is the first 10 characters of the text, blank included, so "Ambulance
// service, ..." gives "Ambulance ". The action date is fixed at 20190101.
HcpcsEntry entry(std::string code, std::string text, char action = 'N', std::string termination = "",
                 std::string note = "") {
  HcpcsEntry e;
  e.code = std::move(code);
  e.longDescription = std::move(text);
  e.shortDescription = e.longDescription.substr(0, 10);
  e.action = action;
  e.actionDate = "20190101";
  e.terminationDate = std::move(termination);
  e.procNote = std::move(note);
  return e;
}

TEST(HcpcsStageTest, BuildsCodesSectionsAndListingLines) {
  HcpcsFile file;
  // A0080 ends on 20181231, before the 2019 release, and is dropped. A0090 ends within the year
  // and stays, so five of the six codes are added.
  file.codes = {entry("A0021", "Ambulance service, outside state per mile", 'A', "", "0017"),
                entry("A0999", "Unlisted ambulance service"),
                entry("A4206", "Syringe with needle, sterile, 1 cc or less, each"),
                entry("A0080", "Gone", 'D', "20181231"),
                entry("A0090", "Ends during the year", 'N', "20190630"),
                entry("J9000", "Injection, doxorubicin hydrochloride, 10 mg")};
  std::map<std::string, std::string> notes = {{"0017", "SEE CIM 60-9."}};
  CodeBook book(CT_HCPCS);
  kes::store::TabularSet set;
  Report report;
  EXPECT_EQ(buildHcpcs(file, notes, 2019, book, set, &report), 5u);
  EXPECT_EQ(book.find("A0080"), nullptr);  // terminated before the release year
  EXPECT_NE(book.find("A0090"), nullptr);
  const Code* a = book.find("A0021");
  ASSERT_NE(a, nullptr);
  // The action 'A' given to A0021 is expected to show in flags1 as 1.
  EXPECT_EQ(a->flags1, 1u);
  EXPECT_EQ(a->shortDescription, "Ambulance ");
  // The annotation joins the entry's note number with its text looked up in `notes`.
  EXPECT_EQ(a->records.annotation.value_or(""), "Processing note 0017: SEE CIM 60-9.");

  // Three sections: the A0 codes together, A4206 alone and J9000 alone. The first heading lists
  // A0021, A0090 and A0999, three lines.
  ASSERT_EQ(set.sections.size(), 3u);
  EXPECT_EQ(set.sections[0].firstCode, "A0021");
  EXPECT_EQ(set.sections[0].lastCode, "A0999");
  EXPECT_EQ(set.sections[0].headerLines.at(0).text, "\x80\x80\tHCPCS Level II National Codes");
  EXPECT_EQ(set.sections[0].headerLines.at(1).text, "\xC0\xC0\t\tTransportation Services Including Ambulance");
  EXPECT_EQ(set.sections[2].headerLines.at(1).text, "\xC0\xC0\t\tChemotherapy Drugs");
  ASSERT_EQ(set.headings.size(), 3u);
  EXPECT_EQ(set.headings[1].key, "A4206");
  ASSERT_EQ(set.headings[0].lines.size(), 3u);
  const auto& line = set.headings[0].lines[0];
  EXPECT_EQ(line.code, "A0021");
  EXPECT_EQ(line.kind, 1);
  EXPECT_EQ(line.text.w1, 1u);
  EXPECT_EQ(line.text.text, "\x80\tA0021\tAmbulance service, outside state per mile");
}

// L4631 and L5000 sit on either side of a section boundary. U0001 lies in no section and must give
// null, compared here as an empty title.
TEST(HcpcsStageTest, SectionTitles) {
  struct Case {
    const char* code;
    const char* title;
  };
  const Case cases[] = {{"A0021", "Transportation Services Including Ambulance"},
                        {"A9999", "Administrative, Miscellaneous and Investigational"},
                        {"L4631", "Orthotic Procedures and Devices"},
                        {"L5000", "Prosthetic Procedures"},
                        {"V5364", "Hearing Services"},
                        {"U0001", nullptr}};
  for (const auto& c : cases) {
    const HcpcsSectionTitle* s = hcpcsSectionOf(c.code);
    EXPECT_EQ(std::string(s ? s->title : ""), c.title ? c.title : "") << c.code;
  }
}

// Every current code of the release lands in the model with its description.
TEST(HcpcsStageTest, RealReleaseFileLandsInTheModel) {
  // The test is skipped, not failed, when the release zip is absent from the sources directory.
  std::filesystem::path sources = KES_TEST_SOURCES_DIR;
  auto zip = sources / "hcpcs/2019-Alpha-Numeric-HCPCS-File.zip";
  if (!std::filesystem::exists(zip)) GTEST_SKIP() << "no public sources";
  CodeModel model;
  Report report;
  CompileContext ctx;
  ctx.sources = sources;
  ctx.report = &report;
  ASSERT_TRUE(runHcpcsStage(ctx, model));
  EXPECT_EQ(report.rejectedCount(), 0u);

  HcpcsFile file = parseHcpcsFile(readZipEntry(zip, "HCPC2019_CONTR_ANWEB.txt").data, "f", nullptr);
  size_t current = 0;
  for (const auto& e : file.codes) {
    // This is the stage's rule for current codes. An empty termination date is current, and
    // YYYYMMDD text compares in date order, so "20181231" < "20190101".
    if (!e.terminationDate.empty() && e.terminationDate < "20190101") continue;
    ++current;
    const Code* c = model.hcpcs.find(e.code);
    ASSERT_NE(c, nullptr) << e.code;
    EXPECT_EQ(c->longDescription, e.longDescription) << e.code;
    EXPECT_EQ(c->shortDescription, e.shortDescription) << e.code;
  }
  EXPECT_GT(current, 5000u);
  // The model holds exactly the current codes, and the headings carry one listing line per code.
  EXPECT_EQ(model.hcpcs.size(), current);
  EXPECT_GT(file.modifiers.size(), 300u);
  size_t lines = 0;
  for (const auto& h : model.tabular.hcpcs.headings) lines += h.lines.size();
  EXPECT_EQ(lines, current);
  EXPECT_EQ(model.hcpcs.find("A0021")->longDescription,
            "Ambulance service, outside state per mile, transport (medicaid only)");
  EXPECT_EQ(model.hcpcs.find("A0021")->flags1, 2u << 27);  // coverage I
}

}  // namespace
}  // namespace kesdata
