/*
 * Tests parseIcd9Tabular on short lists of (paragraph style, text) pairs and on one RTF snippet.
 * They check how each paragraph becomes a listing line with a code, a kind and an indented text,
 * which category heading it falls under, and what each section's header lines and notes hold. The
 * key helpers get checked too. Each test builds its own input and compares whole vectors of lines,
 * so a change in indentation, kind or line order fails as a single comparison that prints every
 * line.
 */
#include "sources/icd9cm/icd9_tabular.h"

#include <gtest/gtest.h>

namespace kesdata {
namespace {

// A listing line reduced to the three fields the tests check, with the kind held as a plain int so
// the expectations can write the enum values as numbers; the defaulted equality lets EXPECT_EQ
// compare whole vectors.
struct Line {
  std::string code;
  int kind;
  std::string text;
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this overload in the same namespace and uses it to print a failing Line; the
// brackets make leading blanks and tabs of the text visible.
void PrintTo(const Line& l, std::ostream* os) { *os << l.code << " k" << l.kind << " [" << l.text << "]"; }

// Copies only code, kind and the text string of each line of a heading, so other fields of a
// listing line (such as w1) play no part in the comparisons.
std::vector<Line> linesOf(const kes::store::Heading& h) {
  std::vector<Line> out;
  for (const auto& l : h.lines) out.push_back({l.code, l.kind, l.text.text});
  return out;
}

// A chapter with a section-level fifth-digit list, a category with includes, excludes and
// their continuation lines, inclusion terms, a valid-digit note and an instruction note.
const std::vector<RtfParagraph> kDiagnoses = {
    {15, "CLASSIFICATION OF DISEASES AND INJURIES"},
    {16, "1.  INFECTIOUS AND PARASITIC DISEASES (001-139)"},
    {34, "Includes:\tdiseases generally recognized as communicable"},
    {17, "TUBERCULOSIS(010-018)"},
    {81, "The following fifth-digit subclassification is for use with categories 010-018:"},
    {82, "0\tunspecified"},
    {18, "010\tPrimary tuberculous infection"},
    {29, "Excludes:\tnonspecific reaction to test (795.51-795.52)"},
    {30, "toxic effect of:"},
    {31, "food contaminants (989.7)"},
    {30, "certain localized infections"},
    {19, "010.0\tPrimary tuberculous infection"},
    {51, "[0-6]"},
    {59, "Tuberculous primary complex"},
    {47, "Use additional code to identify manifestation, as:"},
    {48, "diabetic cataract (366.41)"},
    {59, "Hanging term"},
    {59, "Diabetic:"},
    {60, "acidosis"},
    {59, "Back out"},
    {20, "010.01\tPrimary tuberculous infection, bacteriological examination not done"},
    {17, "PSYCHOSES (290-299)"},
    {17, "ORGANIC PSYCHOTIC CONDITIONS (290-294)"},
    {18, "290\tDementias"},
    {17, "OTHER PSYCHOSES (295-299)"},
    {18, "295\tSchizophrenic disorders"},
    {81, "The following fifth-digit subclassification is for use with category 295:"},
    {82, "1\tsubchronic"},
    {65, "failed remission"},
    {47, "Use additional code for any associated insulin use"},
    {82, "2\tchronic"},
    {15, "SUPPLEMENTARY CLASSIFICATION OF EXTERNAL CAUSES OF INJURY AND POISONING (E000-E999)"},
    {17, "RAILWAY ACCIDENTS (E800-E807)"},
    {18, "E800\tRailway accident involving collision with rolling stock"},
    {19, "E800.0\tRailway employee"},
    {17, "PLACE OF OCCURRENCE (E849)"},
    {19, "E849.0\tHome"},
    {18, "538 \tGastrointestinal mucositis (ulcerative)"},
};

// The listing indents two blanks per digit after the point before the first tab ("\t010", "
// \t010.0", "    \t010.01"). Excludes and inclusion lines stand one step deeper than their code,
// and continuation styles deeper still. The six headings are 010., 290., 295., E800., E849. and
// 538., so index 2 is category 295. A fifth-digit line under a category gets its digit bracketed
// and its tab turned into a blank ("[1] subchronic").
TEST(Icd9TabularTest, ClassifiesListingLines) {
  Icd9Tabular t = parseIcd9Tabular(kDiagnoses, Icd9Volume::kDiagnoses);
  ASSERT_EQ(t.set.headings.size(), 6u);
  EXPECT_EQ(t.set.headings[0].key, "010.");
  EXPECT_EQ(linesOf(t.set.headings[0]),
            (std::vector<Line>{
                {"010", 1, "\t010\tPrimary tuberculous infection"},
                {"010", 3, "  \tnonspecific reaction to test (795.51-795.52)"},
                {"010", 3, "  \ttoxic effect of:"},
                {"010", 3, "    \tfood contaminants (989.7)"},
                {"010", 3, "  \tcertain localized infections"},
                {"010.0", 1, "  \t010.0\tPrimary tuberculous infection"},
                {"010.0", 5, "\t[0-6]"},
                {"010.0", 4, "    \tTuberculous primary complex"},
                {"010.0", 4, "    \tUse additional code to identify manifestation, as:"},
                {"010.0", 4, "      \tdiabetic cataract (366.41)"},
                {"010.0", 4, "    \tHanging term"},
                {"010.0", 4, "    \tDiabetic:"},
                {"010.0", 4, "      \tacidosis"},
                {"010.0", 4, "    \tBack out"},
                {"010.01", 1, "    \t010.01\tPrimary tuberculous infection, bacteriological examination not done"},
            }));
  // Style 65 and the instruction note between two fifth-digit lines stay kind 4 at their own
  // depths; they do not end the fifth-digit list.
  EXPECT_EQ(linesOf(t.set.headings[2]),
            (std::vector<Line>{
                {"295", 1, "\t295\tSchizophrenic disorders"},
                {"295", 7, " \t[The following fifth-digit subclassification is for use with category 295:]"},
                {"295", 7, " \t[1] subchronic"},
                {"295", 4, "        \tfailed remission"},
                {"295", 4, "  \tUse additional code for any associated insulin use"},
                {"295", 7, " \t[2] chronic"},
            }));
  // E849 has no category paragraph of its own; its code line is built from the section title PLACE
  // OF OCCURRENCE (E849).
  EXPECT_EQ(t.set.headings[3].key, "E800.");
  // A category line missing from its section is made from the section title; a blank
  // before the tab does not hide a code.
  EXPECT_EQ(linesOf(t.set.headings[4]),
            (std::vector<Line>{{"E849", 1, "\tE849\tPlace of occurrence"}, {"E849.0", 1, "  \tE849.0\tHome"}}));
  EXPECT_EQ(linesOf(t.set.headings[5]),
            (std::vector<Line>{{"538", 1, "\t538\tGastrointestinal mucositis (ulcerative)"}}));
  // The ten codes in book order are 010, 010.0, 010.01, 290, 295, E800, E800.0, E849, E849.0 and
  // 538. The E849 built from the section title counts, so index 6 is E800.0.
  ASSERT_EQ(t.codes.size(), 10u);
  EXPECT_EQ(t.codes[2].code, "010.01");
  EXPECT_EQ(t.codes[2].depth, 2);
  EXPECT_EQ(t.codes[6].description, "Railway employee");
}

// The six style-17 paragraphs yield five sections because PSYCHOSES is followed at once by ORGANIC
// PSYCHOTIC CONDITIONS and becomes a parent heading rather than a section of its own.
TEST(Icd9TabularTest, BuildsSectionsWithHeaderLinesAndNotes) {
  Icd9Tabular t = parseIcd9Tabular(kDiagnoses, Icd9Volume::kDiagnoses);
  ASSERT_EQ(t.set.sections.size(), 5u);
  const auto& tb = t.set.sections[0];
  EXPECT_EQ(tb.firstCode, "010");
  EXPECT_EQ(tb.lastCode, "010");
  std::vector<std::string> header;
  // Runs of blanks in headings collapse to one ("1.  INFECTIOUS" becomes "1. INFECTIOUS"), and a
  // note's tab becomes a blank.
  for (const auto& h : tb.headerLines) header.push_back(h.text);
  // Each heading is followed by its own notes, the chapter's too.
  EXPECT_EQ(header, (std::vector<std::string>{
                        "\x80\xFF\t1. INFECTIOUS AND PARASITIC DISEASES (001-139)",
                        "\xD0\xFF" "  diseases generally recognized as communicable",
                        "\xC0\xFF\t\tTUBERCULOSIS(010-018)",
                        "\xC0\xFF" "The following fifth-digit subclassification is for use with categories 010-018:",
                        "\xC0\xFF" "[0] unspecified",
                    }));
  // The notes are keyed by the first category of the section, and each note is one "\r\n"-ended
  // line with its "Includes:" label kept.
  EXPECT_EQ(t.sectionNotes.at("010"),
            (std::vector<std::string>{
                "Includes: diseases generally recognized as communicable\r\n",
                "The following fifth-digit subclassification is for use with categories 010-018:\r\n",
                "[0] unspecified\r\n",
            }));
  // A section heading followed at once by another becomes the heading above both parts.
  EXPECT_EQ(t.set.sections[1].headerLines.at(3).text, "\xC0\xFF\t\t\tORGANIC PSYCHOTIC CONDITIONS (290-294)");
  // The parent heading PSYCHOSES is repeated in the next section's header lines, one tab less deep
  // than the section heading under it.
  EXPECT_EQ(t.set.sections[2].headerLines.at(2).text, "\xC0\xFF\t\tPSYCHOSES (290-299)");
  // The external-cause supplement is a chapter of its own.
  EXPECT_EQ(t.set.sections[3].headerLines.at(0).text,
            "\x80\xFF\tSUPPLEMENTARY CLASSIFICATION OF EXTERNAL CAUSES OF INJURY AND POISONING (E000-E999)");
  EXPECT_EQ(t.set.sections[3].firstCode, "E800");
  // Chapter 1's Includes note does not carry over to categories of the supplement chapter.
  EXPECT_FALSE(t.sectionNotes.count("E800"));
}

// The chapter's Content note lists groups of categories; "199" is one of them, though the
// release writes it as a code line (split in two runs, as the release has it).
TEST(Icd9TabularTest, AContentListNamesGroupsNotCodes) {
  // The "199" of the Content list is split across font runs; it must still read as a group line of
  // the header and not as a category. Only 140 and the style-18 199 become codes.
  const char* rtf = R"({\rtf1
\pard\plain\s16 2.  NEOPLASMS (140-239)\par
\pard\plain 1.\tab Content:\par
\pard\plain\s86 This chapter contains the following broad groups:\par
\pard\plain\s85 140-195\tab Malignant neoplasms, stated or presumed to be primary\par
19\hich\af1\dbch\af31505\loch\f1 9\tab Malignant neoplasms, without specification of site\par
239\tab Neoplasms of unspecified nature\par
\pard\plain 2.\tab Functional activity\par
\pard\plain\s86 All neoplasms are classified in this chapter.\par
\pard\plain\s17 MALIGNANT NEOPLASM OF LIP, ORAL CAVITY, AND PHARYNX (140-149)\par
\pard\plain\s18 140\tab Malignant neoplasm of lip\par
\pard\plain\s17 MALIGNANT NEOPLASM OF OTHER AND UNSPECIFIED SITES (170-199)\par
\pard\plain\s18 199\tab Malignant neoplasm without specification of site\par
})";
  Icd9Tabular t = parseIcd9Tabular(readRtfParagraphs(rtf), Icd9Volume::kDiagnoses);
  ASSERT_EQ(t.codes.size(), 2u);
  EXPECT_EQ(t.codes[1].description, "Malignant neoplasm without specification of site");
  ASSERT_EQ(t.set.sections.size(), 2u);
  EXPECT_EQ(t.set.sections[0].firstCode, "140");
  std::vector<std::string> header;
  // substr(2) drops the first two characters of each header text, so only the visible text is
  // compared.
  for (const auto& h : t.set.sections[0].headerLines) header.push_back(h.text.substr(2));
  EXPECT_EQ(header, (std::vector<std::string>{
                        "\t2. NEOPLASMS (140-239)",
                        "1. Content:",
                        "  This chapter contains the following broad groups:",
                        "    140-195 Malignant neoplasms, stated or presumed to be primary",
                        "    199 Malignant neoplasms, without specification of site",
                        "    239 Neoplasms of unspecified nature",
                        "2. Functional activity",
                        "All neoplasms are classified in this chapter.",
                        "\t\tMALIGNANT NEOPLASM OF LIP, ORAL CAVITY, AND PHARYNX (140-149)",
                    }));
}

// Notes and fifth-digit boxes stand at their code's indentation, apart from the Excludes
// block before them; a drawn table keeps its columns; a line break in a code line starts an
// inclusion term.
TEST(Icd9TabularTest, NotesBoxesAndTablesStandApartFromNoteBlocks) {
  // The style-0 paragraph is one drawn table joined by "\n". Each non-empty line becomes its own
  // kind-4 line whose inner blanks are kept, while the prose line after the blank line has its
  // blank run collapsed.
  const std::vector<RtfParagraph> paragraphs = {
      {16, "6.  DISEASES OF THE NERVOUS SYSTEM AND SENSE ORGANS (320-389)"},
      {18, "369\tBlindness and low vision"},
      {29, "Excludes:\tcorrectable impaired vision due to refractive errors (367.0-367.9)"},
      {43, "Note:\tVisual impairment refers to a functional limitation of the eye."},
      {42, "The levels of impairment defined in the table after 369.9 are based on WHO recommendations."},
      {19, "369.9\tUnspecified visual loss"},
      {0, "--------------\n        |  WHO   |  x\n        |  20/10 |\n  LEGAL |  0.8   |\n\nVisual acuity refers to   best acuity."},
      {18, "518\tOther diseases of lung"},
      {20, "518.84\tAcute and chronic respiratory failure\nAcute on chronic respiratory failure"},
      {18, "711\tArthropathy associated with infections"},
      {29, "Excludes:\trheumatic fever (390)"},
      {42, "The terms used here indicate the site, not the organism."},
      {81, "The following fifth-digit subclassification is for use with category 711:"},
      {82, "0\tsite unspecified"},
  };
  Icd9Tabular t = parseIcd9Tabular(paragraphs, Icd9Volume::kDiagnoses);
  ASSERT_EQ(t.set.headings.size(), 3u);
  EXPECT_EQ(linesOf(t.set.headings[0]),
            (std::vector<Line>{
                {"369", 1, "\t369\tBlindness and low vision"},
                {"369", 3, "  \tcorrectable impaired vision due to refractive errors (367.0-367.9)"},
                {"369", 4, "\tNote: Visual impairment refers to a functional limitation of the eye."},
                {"369", 4, "\tThe levels of impairment defined in the table after 369.9 are based on WHO recommendations."},
                {"369.9", 1, "  \t369.9\tUnspecified visual loss"},
                {"369.9", 4, "  \t--------------"},
                {"369.9", 4, "  \t        |  WHO   |  x"},
                {"369.9", 4, "  \t        |  20/10 |"},
                {"369.9", 4, "  \t  LEGAL |  0.8   |"},
                {"369.9", 4, "  \tVisual acuity refers to best acuity."},
            }));
  // The text after the "\n" in a code paragraph becomes an inclusion term one step deeper than
  // 518.84.
  EXPECT_EQ(linesOf(t.set.headings[1]),
            (std::vector<Line>{
                {"518", 1, "\t518\tOther diseases of lung"},
                {"518.84", 1, "    \t518.84\tAcute and chronic respiratory failure"},
                {"518.84", 4, "      \tAcute on chronic respiratory failure"},
            }));
  // The plain note after the Excludes block goes back to the category's own depth ("\t"), and the
  // fifth-digit box follows it at " \t".
  EXPECT_EQ(linesOf(t.set.headings[2]),
            (std::vector<Line>{
                {"711", 1, "\t711\tArthropathy associated with infections"},
                {"711", 3, "  \trheumatic fever (390)"},
                {"711", 4, "\tThe terms used here indicate the site, not the organism."},
                {"711", 7, " \t[The following fifth-digit subclassification is for use with category 711:]"},
                {"711", 7, " \t[0] site unspecified"},
            }));
}

TEST(Icd9TabularTest, ProcedureCodesCarryTheSlashForm) {
  // Procedure styles differ from the diagnosis ones. Excludes here has a blank after the colon
  // instead of a tab. A style-0 paragraph shaped like a code still becomes a code line, staying in
  // the current heading at the indentation of a two-digit code.
  const std::vector<RtfParagraph> procedures = {
      {16, "1.  OPERATIONS ON THE NERVOUS SYSTEM (01-05)"},
      {18, "01\tIncision and excision of skull, brain, and cerebral meninges"},
      {20, "01.0\tCranial puncture"},
      {21, "01.01\tCisternal puncture"},
      {44, "Excludes: pneumocisternogram (87.02)"},
      {75, "Cisternal tap"},
      {0, "00.44\tOut of place but a code"},
  };
  Icd9Tabular t = parseIcd9Tabular(procedures, Icd9Volume::kProcedures);
  ASSERT_EQ(t.set.sections.size(), 1u);
  // Section first codes and heading keys both carry the slash, so sorting can set procedures apart
  // from diagnoses.
  EXPECT_EQ(t.set.sections[0].firstCode, "/01");
  ASSERT_EQ(t.set.headings.size(), 1u);
  EXPECT_EQ(t.set.headings[0].key, "/01.");
  EXPECT_EQ(linesOf(t.set.headings[0]),
            (std::vector<Line>{
                {"/01", 1, "\t01\tIncision and excision of skull, brain, and cerebral meninges"},
                {"/01.0", 1, "  \t01.0\tCranial puncture"},
                {"/01.01", 1, "    \t01.01\tCisternal puncture"},
                {"/01.01", 3, "      \tpneumocisternogram (87.02)"},
                {"/01.01", 4, "      \tCisternal tap"},
                {"/00.44", 1, "    \t00.44\tOut of place but a code"},
            }));
}

TEST(Icd9TabularTest, KeysAndLineCodes) {
  struct Case {
    const char* code;
    Icd9Volume volume;
    const char* lineCode;
    const char* key;
  };
  // A code that already has a point gets no second one in its key ("01.2" -> "/01.2").
  const Case cases[] = {
      {"250", Icd9Volume::kDiagnoses, "250", "250."},
      {"V10", Icd9Volume::kDiagnoses, "V10", "V10."},
      {"E800", Icd9Volume::kDiagnoses, "E800", "E800."},
      {"01", Icd9Volume::kProcedures, "/01", "/01."},
      {"01.2", Icd9Volume::kProcedures, "/01.2", "/01.2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(icd9LineCode(c.code, c.volume), c.lineCode) << c.code;
    EXPECT_EQ(icd9CategoryKey(c.code, c.volume), c.key) << c.code;
  }
}

TEST(Icd9TabularTest, IgnoresCodesOutsideAnyCategoryAndEmptyInput) {
  EXPECT_TRUE(parseIcd9Tabular({}, Icd9Volume::kDiagnoses).set.headings.empty());
  // A subcategory and an Excludes line before any category line belong to no heading and are
  // dropped, and their code is not kept. The empty style-0 paragraph adds nothing.
  Icd9Tabular t = parseIcd9Tabular({{19, "001.0\tOrphan"}, {29, "Excludes:\tstray"}, {0, ""}},
                                   Icd9Volume::kDiagnoses);
  EXPECT_TRUE(t.set.headings.empty());
  EXPECT_TRUE(t.codes.empty());
}

}  // namespace
}  // namespace kesdata
