/*
 * Tests the ICD-9-CM stage at three levels. The first test feeds buildIcd9Volume hand-made
 * description releases and a parsed tabular list, then checks both the CodeBook entries and the
 * matching listing lines in the TabularSet. The second test runs icd9TextFlags and sortIcd9Set on
 * small inputs. The last test runs runIcd9Stage on the real release files and skips when they are
 * absent.
 */
#include "sources/icd9cm/icd9cm_stage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "pipeline/report.h"
#include "sources/icd9cm/description_releases_for_tests.h"

namespace kesdata {
namespace {

using namespace icd9flags;

// Scans every heading's lines for the code line with this exact code text. It returns null when
// there is none, so callers assert before dereferencing.
const kes::store::ListingLine* lineOf(const kes::store::TabularSet& set, const std::string& code) {
  for (const auto& h : set.headings)
    for (const auto& l : h.lines)
      if (l.kind == kCodeLine && l.code == code) return &l;
  return nullptr;
}

TEST(Icd9StageTest, MergesReleasesWithTheTabularList) {
  Icd9VolumeSources sources;
  // The releases are oldest first. Comparing the last release with the one before gives kNew to
  // 001.5 and 003.20 and kRevised to the reworded 001.9. 002.0 is absent from the last release, so
  // it and its category 002 must disappear.
  sources.longReleases = {
      release({{"001.0", "Cholera due to vibrio cholerae"}, {"001.9", "Cholera, old text"}, {"002.0", "Gone"}}),
      release({{"001.0", "Cholera due to vibrio cholerae"},
               {"001.9", "Cholera, unspecified"},
               {"001.5", "Other cholera, added later"},
               {"003.20", "Localized salmonella infection, unspecified"}}),
  };
  // Only 001.0 has a short text, so every other code below expects an empty short description.
  sources.shortTexts = release({{"001.0", "Cholera d/t vib cholerae"}});
  // Each pair is a paragraph style and its text, in the form readRtfParagraphs yields, so the
  // tabular parser can be driven without an RTF file.
  sources.tabular = parseIcd9Tabular(
      {
          {16, "1.  INFECTIOUS AND PARASITIC DISEASES (001-139)"},
          {18, "001\tCholera"},
          {19, "001.0\tDue to Vibrio cholerae"},
          {19, "001.9\tCholera, unspecified"},
          {18, "002\tTyphoid and paratyphoid fevers"},
          {19, "002.0\tTyphoid fever"},
          {59, "Typhoid (fever)"},
          {18, "003\tOther salmonella infections"},
          {19, "003.2\tLocalized salmonella infections"},
          {20, "003.20\tLocalized salmonella infection, unspecified"},
      },
      Icd9Volume::kDiagnoses);
  CodeBook book(CT_ICD9_VOL12);
  kes::store::TabularSet set;
  Report report;
  // Seven codes in total: the headers 001, 003 and 003.2 come from the tabular list, and the
  // billable 001.0, 001.5, 001.9 and 003.20 come from the last release.
  size_t n = buildIcd9Volume(Icd9Volume::kDiagnoses, sources, book, set, &report);

  // 002 and 002.0 left the code set; 001.5 is new and not in the tabular list.
  std::vector<std::string> texts;
  for (const auto& c : book.codes()) texts.push_back(c.text);
  // The book is in code order, so 001.5, which the tabular list lacks, still lands between 001.0
  // and 001.9.
  EXPECT_EQ(texts, (std::vector<std::string>{"001", "001.0", "001.5", "001.9", "003", "003.2", "003.20"}));
  EXPECT_EQ(n, 7u);

  struct Expect {
    const char* code;
    bool billable;
    uint32_t flags;
    const char* longText;
    const char* shortText;
  };
  // The header 001 takes its long text from the tabular list ("Cholera"), while billable 001.0
  // takes the release text, not the tabular "Due to Vibrio cholerae". Header depth picks
  // kFourthDigitRequired for 001 and kFifthDigitRequired for 003.2. The word "Other" sets
  // kOtherSpecified and "unspecified" sets kUnspecified.
  const Expect expects[] = {
      {"001", false, kFourthDigitRequired, "Cholera", ""},
      {"001.0", true, 0, "Cholera due to vibrio cholerae", "Cholera d/t vib cholerae"},
      {"001.5", true, kNew | kOtherSpecified, "Other cholera, added later", ""},
      {"001.9", true, kRevised | kUnspecified, "Cholera, unspecified", ""},
      {"003.2", false, kFifthDigitRequired, "Localized salmonella infections", ""},
      {"003.20", true, kNew | kUnspecified, "Localized salmonella infection, unspecified", ""},
  };
  for (const auto& e : expects) {
    const Code* c = book.find(e.code);
    ASSERT_NE(c, nullptr) << e.code;
    EXPECT_EQ(c->billable, e.billable) << e.code;
    EXPECT_EQ(c->flags1, e.flags) << e.code;
    EXPECT_EQ(c->longDescription, e.longText) << e.code;
    EXPECT_EQ(c->shortDescription, e.shortText) << e.code;
    const auto* line = lineOf(set, e.code);
    ASSERT_NE(line, nullptr) << e.code;
    // The listing line's flag word must equal the code's flags1, so the book and the set agree bit
    // for bit.
    EXPECT_EQ(line->text.w1, e.flags) << e.code;
  }
  // The added code's line sits between its neighbours; the dropped category is gone.
  ASSERT_EQ(set.headings.size(), 2u);
  // The new code is inserted at index 2, after the 001 and 001.0 lines, with the release's long
  // text.
  EXPECT_EQ(set.headings[0].lines[2].text.text, "  \t001.5\tOther cholera, added later");
  // With 002 gone, the second of the two headings is 003.
  EXPECT_EQ(set.headings[1].key, "003.");
}

TEST(Icd9StageTest, ProcedureHeaderFlagsAndSetOrder) {
  struct Case {
    Icd9Volume volume;
    const char* code;
    int depth;
    bool billable;
    const char* text;
    uint32_t flags;
  };
  // Procedure headers get kThirdDigitRequired at depth 0 and kProcFourthDigitRequired at depth 1.
  // Diagnosis headers get the fourth- and fifth-digit bits instead. A billable text naming both
  // "Other" and "unspecified" sets both bits, and a plain text sets none.
  const Case cases[] = {
      {Icd9Volume::kProcedures, "01", 0, false, "Incision", kThirdDigitRequired},
      {Icd9Volume::kProcedures, "01.0", 1, false, "Cranial puncture", kProcFourthDigitRequired},
      {Icd9Volume::kDiagnoses, "E800", 0, false, "Railway", kFourthDigitRequired},
      {Icd9Volume::kDiagnoses, "V10.1", 1, false, "History", kFifthDigitRequired},
      {Icd9Volume::kDiagnoses, "V10.11", 2, true, "Other and unspecified", kUnspecified | kOtherSpecified},
      {Icd9Volume::kProcedures, "01.09", 2, true, "Other cranial puncture", kOtherSpecified},
      {Icd9Volume::kProcedures, "01.01", 2, true, "Cisternal puncture", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(icd9TextFlags(c.volume, c.depth, c.billable, c.text), c.flags) << c.code;

  kes::store::TabularSet set;
  // The keys are pushed out of order. Each section takes the key's first three characters, so
  // "/01." yields the section "/01".
  for (const char* key : {"/01.", "V10.", "E800.", "250.", "001."}) {
    set.headings.push_back({key, 0, {}});
    set.sections.push_back({std::string(key).substr(0, 3), "", 0, 0, {}});
  }
  sortIcd9Set(set);
  std::vector<std::string> keys;
  for (const auto& h : set.headings) keys.push_back(h.key);
  // '/' sorts before the digits in byte order, so a plain string sort would put the procedure key
  // first. The expected order puts it after diagnoses, E codes and V codes.
  EXPECT_EQ(keys, (std::vector<std::string>{"001.", "250.", "E800.", "V10.", "/01."}));
  // The procedure section ends up last, showing that sections are reordered together with
  // headings.
  EXPECT_EQ(set.sections.back().firstCode, "/01");
}

// The release files: every code of the last CMS release lands in the model with its
// description, and every code line of the set belongs to a code of the model.
TEST(Icd9StageTest, RealReleaseFilesLandInTheModel) {
  // KES_TEST_SOURCES_DIR is a build-time path. Without the public release zips the test is skipped
  // rather than failed.
  std::filesystem::path sources = KES_TEST_SOURCES_DIR;
  if (!std::filesystem::exists(sources / "icd9cm/cms_v32.zip")) GTEST_SKIP() << "no public sources";
  CodeModel model;
  Report report;
  CompileContext ctx;
  ctx.sources = sources;
  ctx.report = &report;
  ASSERT_TRUE(runIcd9Stage(ctx, model));
  EXPECT_EQ(report.rejectedCount(), 0u);

  struct Volume {
    const char* zip;
    const char* member;
    Icd9Volume volume;
    CodeBook* book;
  };
  const Volume volumes[] = {
      {"cms_v32.zip", "CMS32_DESC_LONG_DX.txt", Icd9Volume::kDiagnoses, &model.icd9Dx},
      {"cms_v32.zip", "CMS32_DESC_LONG_SG.txt", Icd9Volume::kProcedures, &model.icd9Proc},
  };
  for (const auto& v : volumes) {
    // The long descriptions are parsed again, independently of the stage, to get the full code
    // list of the current release to check against.
    auto descriptions = parseIcd9Descriptions(readZipMember(sources / "icd9cm" / v.zip, v.member),
                                              v.volume, v.member, nullptr);
    ASSERT_GT(descriptions.order.size(), 3000u);
    std::set<std::string> lineCodes;
    for (const auto& h : model.tabular.i9.headings)
      for (const auto& l : h.lines)
        if (l.kind == kCodeLine) lineCodes.insert(l.code);
    for (const auto& code : descriptions.order) {
      const Code* c = v.book->find(code);
      ASSERT_NE(c, nullptr) << code;
      EXPECT_TRUE(c->billable) << code;
      EXPECT_EQ(c->longDescription, descriptions.text.at(code)) << code;
      EXPECT_FALSE(c->shortDescription.empty()) << code;
      // icd9LineCode gives the code in the set's own form, which for procedures can begin with '/'
      // (see the stripping below).
      EXPECT_TRUE(lineCodes.count(icd9LineCode(code, v.volume))) << code;
    }
  }
  for (const auto& h : model.tabular.i9.headings)
    for (const auto& l : h.lines) {
      // A leading '/' is dropped before the lookup, and every code line must then be found in one
      // of the two books.
      std::string code = l.code[0] == '/' ? l.code.substr(1) : l.code;
      ASSERT_TRUE(model.icd9Dx.find(code) || model.icd9Proc.find(code)) << l.code;
    }
  EXPECT_NE(model.icd9Dx.find("250"), nullptr);
  // Only bits 0-2 are compared, so any other flags on these headers do not affect the check.
  EXPECT_EQ(model.icd9Dx.find("250")->flags1 & kDigitsMask, kFourthDigitRequired);
  EXPECT_EQ(model.icd9Proc.find("00.0")->flags1 & kDigitsMask, kProcFourthDigitRequired);
  EXPECT_EQ(model.versions.at("ICD9"), "ICD-9-CM v32 (CMS, FY2015)");
}

}  // namespace
}  // namespace kesdata
