// The readers of the three index sources and the line trees made from them.
#include <gtest/gtest.h>

#include "hcpcs_index_reader.h"
#include "icd10_index_reader.h"
#include "icd9_index_reader.h"
#include "index_tree_builder.h"

namespace kesdata::search {
namespace {

// The nested elements are flattened in document order into six terms: three main terms, then
// artery (level 1), basilar (level 2) and pyelonephritis. A nemod is joined to the title after a
// blank, a manif is added to the code in brackets, and a seecat becomes "category N20".
TEST(Icd10IndexReader, ReadsTermsLevelsCodesAndCrossReferences) {
  const char* xml = R"(<?xml version="1.0"?>
<ICD10CM.index><version>2017</version>
 <letter><title>A</title>
  <mainTerm><title>Abasia<nemod>(-astasia) (hysterical)</nemod></title><code>F44.4</code></mainTerm>
  <mainTerm><title>Abdominalgia</title><see>Pain, abdominal</see></mainTerm>
  <mainTerm><title>Aberrant<nemod>(congenital)</nemod></title><seeAlso>Malposition, congenital</seeAlso>
   <term level="1"><title>artery</title><code>Q27.8</code>
    <term level="2"><title>basilar NEC</title><code>Q28.1</code><manif>I43</manif></term>
   </term>
   <term level="1"><title>pyelonephritis</title><seecat>N20</seecat></term>
  </mainTerm>
 </letter></ICD10CM.index>)";
  AlphaIndex index;
  std::string error;
  ASSERT_TRUE(readIcd10IndexXml(xml, index, error)) << error;
  ASSERT_EQ(index.terms.size(), 6u);
  EXPECT_EQ(index.terms[0].title, "Abasia (-astasia) (hysterical)");
  EXPECT_EQ(index.terms[0].code, "F44.4");
  EXPECT_EQ(index.terms[1].see, "Pain, abdominal");
  EXPECT_EQ(index.terms[2].seeAlso, "Malposition, congenital");
  EXPECT_EQ(index.terms[4].level, 2);
  EXPECT_EQ(index.terms[4].code, "Q28.1 [I43]");
  EXPECT_EQ(index.terms[5].see, "category N20");
  // With no indexHeading, the index has no columns.
  EXPECT_TRUE(index.columns.empty());

  AlphaIndex bad;
  // Truncated XML and a wrong root element both fail.
  EXPECT_FALSE(readIcd10IndexXml("<ICD10CM.index><letter>", bad, error));
  EXPECT_FALSE(readIcd10IndexXml("<other/>", bad, error));
}

// Of the five heads, the first (Substance) is the title column, leaving four code columns. The
// "--" cell reads as empty.
TEST(Icd10IndexReader, TableRowsKeepOneCellPerColumn) {
  const char* xml = R"(<ICD10CM.index><indexHeading><head col="1">Substance</head>
  <head col="2">Poisoning, Accidental (unintentional)</head><head col="3">Poisoning, Intentional self-harm</head>
  <head col="4">Adverse effect</head><head col="5">Underdosing</head></indexHeading>
  <letter><title>#</title><mainTerm><title>1-propanol</title><cell col="2">T51.3X1</cell><cell col="3">T51.3X2</cell>
  <cell col="4">--</cell><cell col="5">T51.3X6</cell>
  <term level="1"><title>vapor</title><cell col="2">T59.891</cell></term></mainTerm></letter></ICD10CM.index>)";
  AlphaIndex index;
  index.name = "icd10cm-drugs";
  std::string error;
  ASSERT_TRUE(readIcd10IndexXml(xml, index, error));
  ASSERT_EQ(index.columns.size(), 4u);
  ASSERT_EQ(index.terms.size(), 2u);
  EXPECT_EQ(index.terms[0].cells, (std::vector<std::string>{"T51.3X1", "T51.3X2", "", "T51.3X6"}));
  // Column bytes come from the heading words: Accidental 178, Intentional self-harm 180, Adverse
  // effect 179. Underdosing matches none and gets 0, so its lines carry the upper-cased column
  // name instead.
  EXPECT_EQ(columnBytes(index), (std::vector<int>{178, 180, 179, 0}));
  // The main term gets VAPOR, with its one cell line, then three column lines; the empty third
  // cell makes no line.
  std::vector<IndexLine> tree = buildIndexTree(index, "");
  ASSERT_EQ(tree.size(), 1u);
  // The subterm first: a line starting with a column byte reads as continued by the next.
  ASSERT_EQ(tree[0].children.size(), 4u);
  EXPECT_EQ(tree[0].children[0].text, "VAPOR");
  EXPECT_EQ(tree[0].children[0].children.size(), 1u);
  EXPECT_EQ(tree[0].children[1].text, "\xb2 T51.3X1");
  EXPECT_EQ(tree[0].children[3].text, "UNDERDOSING T51.3X6");
}

// The code is split off the end of a title; "- see" and "-- see" both start a cross-reference, E
// and V codes count as codes, and the 2 in "type 2 diabetes" does not.
TEST(Icd9IndexReader, SplitsCodesCrossReferencesAndTableCells) {
  struct Case {
    const char* line;
    const char* title;
    const char* code;
    const char* see;
    const char* seeAlso;
  };
  const Case cases[] = {
      {"Abasia (-astasia) 307.9", "Abasia (-astasia)", "307.9", "", ""},
      {"Abactio - see Abortion, induced", "Abactio", "", "Abortion, induced", ""},
      {"Abdomen, abdominal - see also condition", "Abdomen, abdominal", "", "", "condition"},
      {"with reduction of fracture -- see Reduction, fracture", "with reduction of fracture", "", "Reduction, fracture", ""},
      {"diabetic 250.6 [357.2]", "diabetic", "250.6 [357.2]", "", ""},
      {"fall from ladder E881.0", "fall from ladder", "E881.0", "", ""},
      {"type 2 diabetes", "type 2 diabetes", "", "", ""},
      {"counseling V65.40", "counseling", "V65.40", "", ""},
  };
  for (const Case& c : cases) {
    IndexTerm t = parseIcd9IndexLine(c.line, 1);
    EXPECT_EQ(t.title, c.title) << c.line;
    EXPECT_EQ(t.code, c.code) << c.line;
    EXPECT_EQ(t.see, c.see) << c.line;
    EXPECT_EQ(t.seeAlso, c.seeAlso) << c.line;
  }
  // A tab-separated row keeps one cell per column, with "-" read as an empty cell.
  IndexTerm row = parseIcd9IndexLine("abdomen, abdominal\t195.2\t198.89\t234.8\t229.8\t-\t239.89", 1);
  EXPECT_EQ(row.title, "abdomen, abdominal");
  EXPECT_EQ(row.cells, (std::vector<std::string>{"195.2", "198.89", "234.8", "229.8", "", "239.89"}));
}

// With 17 as the main style, paragraphs styled 17, 18 and 19 come back as levels 0, 1 and 2. The
// letter heading (16) and the boxed note (26) give no term.
TEST(Icd9IndexReader, ParagraphStylesGiveTheLevels) {
  const char* rtf =
      "{\\rtf1{\\stylesheet{\\s17 Main;}}"
      "\\pard\\s16 A\\par"
      "\\pard\\s17 Abasia 307.9\\par"
      "\\pard\\s18 hysterical 300.11\\par"
      "\\pard\\s19 deep one 300.12\\par"
      "\\pard\\s26 a boxed note\\par}";
  AlphaIndex index;
  readIcd9IndexRtf(rtf, 17, index);
  ASSERT_EQ(index.terms.size(), 3u);
  EXPECT_EQ(index.terms[0].level, 0);
  EXPECT_EQ(index.terms[1].level, 1);
  EXPECT_EQ(index.terms[2].level, 2);
  EXPECT_EQ(index.terms[2].code, "300.12");
}

TEST(IndexTreeBuilder, MarksVolumesAndMergesSharedMainTerms) {
  AlphaIndex dx, px;
  // Term fields in order: level, title, code, see, seeAlso, cells.
  dx.terms = {{0, "Fracture", "829.0", "", "", {}}, {1, "femur", "821.00", "", "", {}}, {3, "skipped level", "1.0", "", "", {}}};
  px.terms = {{0, "Fracture", "", "", "", {}}, {1, "reduction", "79.00", "", "", {}}, {0, "Appendectomy", "47.09", "", "", {}}};
  // The level-3 term has no level-2 parent, so it hangs under femur, the deepest open line.
  std::vector<IndexLine> lines = buildIndexTree(dx, "");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "FRACTURE\t829.0");
  ASSERT_EQ(lines[0].children.size(), 1u);
  EXPECT_EQ(lines[0].children[0].children.size(), 1u);  // a skipped level hangs on the deepest line
  // The procedure tree gets "**" on every line. The shared FRACTURE is marked "&&" and gains
  // REDUCTION after femur, and APPENDECTOMY is appended as a new main term.
  mergeMainTerms(lines, buildIndexTree(px, "**"), "&&");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "FRACTURE\t829.0&&");
  ASSERT_EQ(lines[0].children.size(), 2u);
  EXPECT_EQ(lines[0].children[1].text, "REDUCTION\t79.00**");
  EXPECT_EQ(lines[1].text, "APPENDECTOMY\t47.09**");
}

// The name has no "drug", so the six columns get the neoplasm bytes 171 to 176. A three-cell row
// is a hypertension row: it uses MALIGNANT, 174 and 176 as its heads, not the first three neoplasm
// bytes.
TEST(IndexTreeBuilder, HypertensionRowsKeepTheirOwnColumnLabels) {
  AlphaIndex dx;
  dx.name = "icd9cm";
  dx.columns = {"Malignant Primary", "Malignant Secondary", "Ca in situ", "Benign", "Uncertain Behavior", "Unspecified"};
  IndexTerm neoplasm{0, "Neoplasm, lung", "", "", "", {"162.9", "197.0", "231.2", "212.3", "235.7", "239.1"}};
  IndexTerm hypertension{0, "Hypertension", "", "", "", {"401.0", "401.1", "401.9"}};
  dx.terms = {neoplasm, hypertension};
  std::vector<IndexLine> lines = buildIndexTree(dx, "");
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].children.size(), 6u);
  EXPECT_EQ(lines[0].children[0].text, "\xAB 162.9");  // Primary Malignant
  ASSERT_EQ(lines[1].children.size(), 3u);
  EXPECT_EQ(lines[1].children[0].text, "MALIGNANT 401.0");
  EXPECT_EQ(lines[1].children[1].text, "\xAE 401.1");  // Benign
  EXPECT_EQ(lines[1].children[2].text, "\xB0 401.9");  // Unspecified
}

// Page heading lines, the note line, single-letter lines, form feeds and blank lines are dropped.
// Lines indented by one or two blanks both nest under Abdomen, across the page break, and the
// trailing \r is stripped.
TEST(HcpcsIndexReader, DropsPageHeadingsAndLettersAndNestsSubterms) {
  const char* text =
      "2019 HCPCS Alpha-Numeric Index                    1\n"
      "Questions regarding coding should be submitted\n"
      "A\n"
      "Abatacept, J0129\n"
      "Abdomen\n"
      " dressing holder/binder, A4462\n"
      "\f2019 HCPCS Alpha-Numeric Index            2\n"
      "\n"
      "  pad, low profile, L1270\r\n"
      "B\n"
      "Bed, E0250\n";
  std::vector<ProcIndexLine> entries = readHcpcsIndexText(text);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, "Abatacept, J0129");
  ASSERT_EQ(entries[1].children.size(), 2u);
  EXPECT_EQ(entries[1].children[1].text, "pad, low profile, L1270");
  EXPECT_EQ(entries[2].text, "Bed, E0250");
}

// Each row becomes "name, routes, codes", with the dose dropped and the route abbreviations
// spelled out (SC, IM, INH). The title, the legend line, the "see" row and the page-number line
// give no rows, and a row with no route (Acyclovir) gets no route part.
TEST(HcpcsIndexReader, DrugTableRowsNameTheirRoutes) {
  const char* text =
      "                           2019 Table of Drugs\n"
      "IV - Intravenous administration\n"
      "Acyclovir                                           5 mg                        J0133\n"
      "Adrenalin, epinephrine                             0.1 mg           SC, IM      J0171\n"
      "Folex, see Methotrexate sodium\n"
      "Acetylcysteine, unit dose form                        per gram                 INH      J7604, J7608\r\n"
      "                                                                 1\n";
  EXPECT_EQ(readHcpcsDrugTable(text),
            (std::vector<std::string>{"Acyclovir, J0133",
                                      "Adrenalin, epinephrine, subcutaneous injection intramuscular injection, J0171",
                                      "Acetylcysteine, unit dose form, inhalation, J7604, J7608"}));
}

}  // namespace
}  // namespace kesdata::search
