// A small ICD-10-CM and CPT source subset compiled into store files and read back with the
// system's own readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codes/code_seq.h"
#include "model/code_model.h"
#include "model/line_flags.h"
#include "pipeline/report.h"
#include "sources/cpt/cpt_book.h"
#include "sources/cpt/cpt_file.h"
#include "sources/icd10cm/icd10_stage.h"
#include "sources/icd10cm/tabular_builder.h"
#include "sources/icd10cm/tabular_xml.h"
#include "store/record_types.h"
#include "store/t_index.h"
#include "store/tabular_file_set.h"
#include "temp_dir.h"
#include "writers/store_stage.h"

namespace kesdata {
namespace {

// Pads with spaces or truncates to exactly width characters, e.g. pad("A00", 7) gives "A00"
// followed by four spaces.
std::string pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Builds one order-file line in the published column layout: the number is zero-padded to five
// digits (1 gives "00001"), the code is padded to 7 columns and the short text to 60, and the line
// ends in CRLF as in the release.
std::string orderLine(int number, const char* code, char flag, const char* shortText, const char* longText) {
  char num[8];
  std::snprintf(num, sizeof num, "%05d", number);
  return std::string(num) + " " + pad(code, 7) + " " + flag + " " + pad(shortText, 60) + " " + longText + "\r\n";
}

// A minimal tabular release with one chapter, one section and two categories. A00's codeFirst note
// begins with a comma to test how it joins its label. A01 has both excludes kinds, a two-note
// codeFirst list and a seventh-character definition. "Charcôt" differs from the order file's
// "Charcot", and the listing expectations use the order-file spelling.
const char* kXml = R"(<?xml version="1.0" encoding="utf-8"?>
<ICD10CM.tabular>
  <version>2017</version>
  <chapter>
    <name>1</name>
    <desc>Certain infectious and parasitic diseases (A00-B99)</desc>
    <includes><note>diseases generally recognized as communicable</note></includes>
    <section id="A00-A09">
      <desc>Intestinal infectious diseases (A00-A09)</desc>
      <excludes1><note>carrier of infectious disease (Z22.-)</note></excludes1>
      <diag>
        <name>A00</name>
        <desc>Cholera</desc>
        <codeFirst><note>, for adverse effects, the nature of the adverse effect</note></codeFirst>
        <diag>
          <name>A00.0</name>
          <desc>Cholera due to Vibrio cholerae 01, biovar cholerae</desc>
          <inclusionTerm><note>Classical cholera</note></inclusionTerm>
        </diag>
        <diag><name>A00.9</name><desc>Cholera, unspecified</desc></diag>
      </diag>
      <diag>
        <name>A01</name>
        <desc>Typhoid fevers</desc>
        <excludes1><note>first exclusion</note></excludes1>
        <excludes2><note>second exclusion</note></excludes2>
        <codeFirst><note>underlying disease, such as:</note><note>amyloidosis (E85.-)</note></codeFirst>
        <sevenChrDef>
          <extension char="A">initial encounter</extension>
        </sevenChrDef>
        <diag><name>A01.1</name><desc>Typhoid of Charcôt</desc></diag>
      </diag>
    </section>
  </chapter>
</ICD10CM.tabular>
)";

// Each test gets a fresh temporary directory. SetUp compiles the ICD-10-CM and CPT subsets into it
// and opens the main record index, so any failed ASSERT here stops the test before it reads
// anything.
class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    // Flag '1' marks billable codes. A011XXA exists only in the order file, since the XML defines
    // just the extension "A" and not the code with its placeholder X.
    std::string order = orderLine(1, "A00", '0', "Cholera", "Cholera") +
                        orderLine(2, "A000", '1', "Cholera due to Vibrio cholerae 01, biovar cholerae",
                                  "Cholera due to Vibrio cholerae 01, biovar cholerae") +
                        orderLine(3, "A009", '1', "Cholera, unspecified", "Cholera, unspecified") +
                        orderLine(4, "A01", '0', "Typhoid fevers", "Typhoid fevers") +
                        orderLine(5, "A011", '0', "Typhoid of Charcot", "Typhoid of Charcot") +
                        orderLine(6, "A011XXA", '1', "Typhoid of Charcot, init", "Typhoid of Charcot, initial encounter");
    ASSERT_TRUE(readIcd10Codes(order, "order.txt", model_, report_));
    TabularXml xml;
    std::string error;
    ASSERT_TRUE(parseTabularXml(kXml, &xml, &error)) << error;
    // The tabular is built onto the codes read from the order file, and the derived flags are set
    // on that book. The addendum then marks A00.9 as added, which later shows as its date record
    // and its kChangeNew line. The GEM gives A00.0 two ICD-9 targets, 001.0 and 001.1.
    buildIcd10Tabular(xml, model_.icd10cm, &model_.tabular.i10);
    setIcd10DerivedFlags(model_.icd10cm);
    applyIcd10Addenda({{AddendumKind::kAdd, {"A00.9", true, "", ""}}}, model_.icd10cm);
    applyIcd10Gem({{"A00.0", "001.0", "00000"}, {"A00.0", "001.1", "10000"}}, model_.icd10cm);

    ParseIssues issues;
    // Tab-separated input: SECTION lines carry a level and a title, and CODE lines carry code,
    // status, short and long text. 99224, marked resequenced, sits between 99201 and 99202. The
    // second level-1 SECTION starts a separate Category II range for 0001F.
    CptFile cpt = parseCptFile(
        "SECTION\t1\tEvaluation\nSECTION\t2\tOffice\n"
        "CODE\t99201\theading\tVisit\tOffice visit, new patient\n"
        "CODE\t99224\tresequenced\tObs\tObservation care\n"
        "CODE\t99202\tnew\tVisit 2\tOffice visit, second\n"
        "SECTION\t1\tCategory II\n"
        "CODE\t0001F\t-\tComposite\tHeart failure composite\n",
        &issues);
    ASSERT_TRUE(issues.empty());
    ASSERT_TRUE(addCptBook(cpt, model_, &error)) << error;
    ASSERT_TRUE(writeStoreFiles(model_, dir_.path(), report_)) << report_.errors().back();

    // Opens the B-tree, index and data files of the main store written above. It is held by
    // pointer because it can only be built after the files exist.
    index_ = std::make_unique<TIndex>((dir_ / "mdix_btree.idx").c_str(), (dir_ / "mdix.idx").c_str(),
                                      (dir_ / "mdix.dat").c_str());
  }

  // Returns the raw record bytes. A negative size or fetch status comes back as text in angle
  // brackets, so a missing record compares as "<-1>". ICD-10-CM codes are packed with FromTextAs
  // and CPT codes with plain FromText.
  std::string record(const char* code, uint32_t type, bool icd10 = true) {
    PackedCode packed = icd10 ? PackedCode::FromTextAs(code, 16) : PackedCode::FromText(code);
    int size = index_->GetRecordSize(packed, type);
    if (size < 0) return "<" + std::to_string(size) + ">";
    std::string buffer(static_cast<size_t>(size), '\0');
    int got = index_->GetRecord(packed, type, buffer.data(), size);
    if (got < 0) return "<fetch " + std::to_string(got) + ">";
    return buffer;
  }

  // Opens the four files of a listing from one base name. keyLength is passed through unchanged: 3
  // for i10 and 5 for ch.
  TabularFileSet set(const char* name, int keyLength) {
    std::string base = (dir_ / name).string();
    return TabularFileSet(base + ".sdx", base + "_range.idx", base + ".idx", base + ".dat", keyLength);
  }

  kes::test::TempDir dir_;
  CodeModel model_;
  Report report_;
  std::unique_ptr<TIndex> index_;
};

TEST_F(RoundTrip, DescriptionsAndIcd10RecordsReadBack) {
  // The description record holds tab-separated texts, and c_str() cuts the buffer at its first
  // NUL. Here that gives the long text, then shorter forms of it.
  EXPECT_EQ(std::string(record("A00.0", BT_ICD10_DESC).c_str()),
            "Cholera due to Vibrio cholerae 01, biovar cholerae\tCholera due to Vibrio cholerae 01"
            "\tCholera due to Vibrio cholerae 01, biovar");
  EXPECT_EQ(std::string(record("A01.1XXA", BT_ICD10_DESC).c_str()).substr(0, 37), "Typhoid of Charcot, initial encounter");
  // Only A00.9, the code the addendum added, has a date record; A00.0 has none and yields status
  // -1.
  EXPECT_EQ(std::string(record("A00.9", BT_ICD10_DATE).c_str()), "10/01/2016");
  EXPECT_EQ(record("A00.0", BT_ICD10_DATE), "<-1>");

  // The first packed ICD-9 target follows the 4-byte header; the GEM lists 001.0 first.
  std::string map = record("A00.0", BT_ICD10_I9_MAP);
  ASSERT_EQ(map.size(), 4u + 12u);
  EXPECT_EQ(map[0], 2);  // two GEM codes, no own codes
  EXPECT_EQ(map[2], 0);
  EXPECT_EQ(PackedCode::FromBytes(reinterpret_cast<const uint8_t*>(map.data() + 4)).ToText(), "001.0");

  // The label stands on its own CRLF-ended line, and each note under it is indented four spaces.
  std::string chapter = record("A00", BT_ICD10_CHAPTER_NOTE);
  EXPECT_NE(chapter.find("Includes:\r\n    diseases generally recognized"), std::string::npos) << chapter;
  std::string section = record("A01", BT_ICD10_SECTION_NOTE);
  EXPECT_NE(section.find("Excludes1:\r\n    carrier of infectious disease"), std::string::npos) << section;
  // The category note of a seventh-character code carries its category's notes; an
  // instruction reads as printed, the items of its list under it.
  std::string category = record("A01.1XXA", BT_ICD10_CATEGORY_NOTE);
  // The seventh-character code's category note opens with its category's code and title, and the
  // category's notes follow.
  EXPECT_NE(category.find("A01 Typhoid fevers\r\nExcludes1:"), std::string::npos) << category;
  EXPECT_NE(category.find("\r\nCode first underlying disease, such as:\r\n    amyloidosis (E85.-)\r\n"),
            std::string::npos)
      << category;
  // The full code only points back to its category, while the record for A01 itself lists each
  // extension, e.g. "A  initial encounter".
  EXPECT_NE(category.find("7th characters: see A01 in the tabular list"), std::string::npos) << category;
  EXPECT_NE(record("A01", BT_ICD10_CATEGORY_NOTE).find("7th characters:\r\n    A  initial encounter"),
            std::string::npos);

  EXPECT_EQ(std::string(record("99224", BT_CPT_DESC, false).c_str()).substr(0, 16), "Observation care");
}

TEST_F(RoundTrip, Icd10ListingLinesKindsAndFlags) {
  TabularFileSet i10 = set("i10_tabular", 3);
  i10.selectCode("A01.1XXA");
  // Each heading with its own notes under it: the chapter's, then the section's.
  std::vector<std::string> header;
  for (int i = 0; i < i10.headerLineCount(); ++i) header.push_back(*i10.headerLineAt(i));
  // Each header line begins with flag bytes. The chapter title is indented one tab and the section
  // title two. The label lines "Includes:" and "Excludes:" carry a single flag byte and no
  // indentation.
  std::vector<std::string> expectedHeader = {
      "\x80\xFF\tChapter 1: Certain infectious and parasitic diseases (A00-B99)", "\x80" "Includes:",
      "\xD0\xFF   diseases generally recognized as communicable",
      "\xC0\xFF\t\tIntestinal infectious diseases (A00-A09)", "\x80" "Excludes:",
      "\xE0\xFF   Excludes1: carrier of infectious disease (Z22.-)"};
  EXPECT_EQ(header, expectedHeader);

  // Selecting A01.1XXA yields the whole A01 category. Indentation grows with depth: two spaces for
  // A01.1 and four for A01.1XXA.
  std::vector<std::string> lines;
  for (int i = 0; i < i10.lineCount(); ++i) lines.push_back(*i10.lineAt(i));
  // Excludes1 and Excludes2 say which they are; a list's items stand under their instruction.
  std::vector<std::string> expected = {"\tA01\tTyphoid fevers", "\x80" "Excludes:", "  \tExcludes1: first exclusion",
                                       "\x80" "Excludes:", "  \tExcludes2: second exclusion",
                                       "  \tCode first underlying disease, such as:", "    \tamyloidosis (E85.-)",
                                       "    \tA  initial encounter", "  \tA01.1\tTyphoid of Charcot",
                                       "    \tA01.1XXA\tTyphoid of Charcot, initial encounter"};
  EXPECT_EQ(lines, expected);
  // Characters still required: A01 needs a 4th, A01.1 a 7th with placeholder X.
  EXPECT_EQ(getField(i10.lineHeader(0)->w1, icd10::kRequiredLow, icd10::kRequiredHigh), 4u);
  EXPECT_EQ(getField(i10.lineHeader(8)->w1, icd10::kRequiredLow, icd10::kRequiredHigh), 8u);
  EXPECT_EQ(getField(i10.lineHeader(9)->w1, icd10::kRequiredLow, icd10::kRequiredHigh), 0u);
  EXPECT_TRUE(i10.lineHeader(5)->w2 & icd10::kBlueLine);
  EXPECT_TRUE(i10.lineHeader(6)->w2 & icd10::kBlueLine);

  // A00.9's listing is the A00 category: A00, its Code first note, A00.0, A00.0's inclusion term
  // and A00.9, five lines in all. A note that starts with a comma joins its label with no space
  // between them.
  i10.selectCode("A00.9");
  ASSERT_EQ(i10.lineCount(), 5);
  EXPECT_EQ(*i10.lineAt(1), "  \tCode first, for adverse effects, the nature of the adverse effect");
  EXPECT_EQ(*i10.lineAt(3), "    \tClassical cholera");
  EXPECT_EQ(getField(i10.lineHeader(4)->w1, icd10::kChangeLow, icd10::kChangeHigh), kChangeNew);
  EXPECT_TRUE(i10.lineHeader(4)->w2 & icd10::kUnspecified);
  EXPECT_TRUE(i10.lineHeader(2)->w2 & icd10::kMapsToIcd9);
}

TEST_F(RoundTrip, CptSectionsBySequenceAndTheCodeSequenceFiles) {
  // Sequences follow the CPT file's order: 99201 is 1, 99224 is 2 and 0001F is 4. byCode is sorted
  // by code bytes, so "0001F" comes before "99201".
  CodeSeq seq((dir_ / "code_seq.idx").string(), (dir_ / "code_seq_bycode.idx").string());
  EXPECT_EQ(seq.GetSequence("99201"), 1u);
  EXPECT_EQ(seq.GetSequence("99224"), 2u);
  EXPECT_EQ(seq.GetSequence("0001F"), 4u);
  ASSERT_EQ(seq.byCode().size(), 4u);
  EXPECT_STREQ(seq.byCode()[0].code, "0001F");

  // g_codeSeq points at this test's table while the ch listing is read, and the previous value is
  // put back afterwards.
  CodeSeq* previous = g_codeSeq;
  g_codeSeq = &seq;
  TabularFileSet ch = set("ch_tabular", 5);
  ch.selectCode("99224");
  // 99224 selects the Office range, which has three lines in sequence order: 99201, 99224 and
  // 99202. The resequenced line is the one whose text starts with the 0x80 byte.
  ASSERT_EQ(ch.lineCount(), 3);
  EXPECT_EQ(*ch.lineAt(1), "\x80\t99224\tObservation care");
  EXPECT_TRUE(ch.lineHeader(1)->w1 & cpt::kResequenced);
  EXPECT_EQ(getField(ch.lineHeader(2)->w1, cpt::kChangeLow, cpt::kChangeHigh), kChangeNew);
  // The two header lines are the Evaluation heading and the Office heading, which is indented two
  // tabs.
  ASSERT_EQ(ch.headerLineCount(), 2);
  EXPECT_NE(ch.headerLineAt(1)->find("\t\tOffice"), std::string::npos);
  ch.selectCode("0001F");
  ASSERT_EQ(ch.lineCount(), 1);  // the Category II range, not the numeric one
  g_codeSeq = previous;

  // The "|" record marks the end of the CPT part of the text file.
  std::string dat = kes::test::TempDir::read(dir_ / "ch_tabular.dat");
  // The separator must come after the last CPT text, so it ends the CPT part of the file.
  size_t bar = dat.find('|');
  ASSERT_NE(bar, std::string::npos);
  EXPECT_GT(bar, dat.find("0001F\tHeart failure composite"));
}

}  // namespace
}  // namespace kesdata
