// The index readers keep the texts of the books: one entry per ICD-9-CM paragraph, accented
// letters in the data's code page, modifiers spaced as printed, one HCPCS line per code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/hcpcs_index_reader.h"
#include "search/icd10_index_reader.h"
#include "search/icd9_index_reader.h"
#include "search/index_tree_builder.h"

namespace kesdata::search {
namespace {

// An RTF paragraph runs across \line breaks, and only \par ends a term. With 17 passed as the base
// style, \s18 gives level 1. Tab-separated codes become cells, while a code after a line break
// with no tab (199.1) becomes the term's single code.
TEST(IndexTexts, AnIcd9ParagraphIsOneEntryWhateverItsLineBreaks) {
  const char* rtf = R"({\rtf1
\pard\plain\s17 Hypertension, hypertensive (arterial) \line (degeneration) (disease)\line (vascular)\tab 401.0\tab 401.1\tab 401.9\par
\pard\plain\s18 with kidney involvement \'ad see Hypertension, \line cardiorenal\par
\pard\plain\s18 heart involvement (conditions classifiable\line to 429.0-429.3, 429.8, 429.9 due to hypertension)\tab 402.00\tab 402.10\tab 402.90\par
\pard\plain\s19 with kidney involvement \'ad see Hypertension, \line cardiorenal\tab 404.00\tab 404.10\tab 404.90\par
\pard\plain\s17 Neoplasm, neoplastic\line 199.1\par
})";
  AlphaIndex index;
  readIcd9IndexRtf(rtf, 17, index);
  ASSERT_EQ(index.terms.size(), 5u);
  EXPECT_EQ(index.terms[0].title, "Hypertension, hypertensive (arterial) (degeneration) (disease) (vascular)");
  EXPECT_EQ(index.terms[0].cells, (std::vector<std::string>{"401.0", "401.1", "401.9"}));
  EXPECT_EQ(index.terms[1].level, 1);
  EXPECT_EQ(index.terms[1].title, "with kidney involvement");
  // The text after "see" is joined across its line break and kept out of the title.
  EXPECT_EQ(index.terms[1].see, "Hypertension, cardiorenal");
  // A code named inside a title stays text: a result line would take it for the line's code.
  EXPECT_EQ(index.terms[2].title,
            "heart involvement (conditions classifiable to 429.0-429.3,\xA0" "429.8,\xA0" "429.9 due to hypertension)");
  EXPECT_EQ(index.terms[2].cells.size(), 3u);
  // Same title as term 1 but one level deeper and with cells; repeated titles stay separate
  // entries.
  EXPECT_EQ(index.terms[3].title, "with kidney involvement");
  EXPECT_EQ(index.terms[3].see, "Hypertension, cardiorenal");
  EXPECT_EQ(index.terms[3].cells.size(), 3u);
  EXPECT_EQ(index.terms[4].title, "Neoplasm, neoplastic");
  EXPECT_EQ(index.terms[4].code, "199.1");
}

// Text in nemod tags joins the title with the spacing this data shows. "auricle (ear)" gains a
// space, while "Misadventure(s)" and "Cancer(o)phobia" stay joined. Character references become
// single bytes. The level-1 title B6 is expected with a leading \xA0 byte.
TEST(IndexTexts, Icd10TitlesInTheDataCodePageWithModifiersAsPrinted) {
  const char* xml = R"(<?xml version="1.0" encoding="utf-8"?>
<ICD10CM.index><letter><title>S</title>
  <mainTerm><title>Sj&#246;gren<nemod>(-Gougerot)</nemod></title><code>M35.00</code></mainTerm>
  <mainTerm><title>Misadventure<nemod>(s) to patient(s)</nemod> during surgical or medical care</title><code>Y69</code>
   <term level="1"><title>auricle<nemod>(ear)</nemod>, congenital</title><code>Q17.8</code></term>
   <term level="1"><title>with acute delta-<nemod>(super)</nemod>infection</title><code>B17.0</code></term>
  </mainTerm>
  <mainTerm><title>Cancer<nemod>(o)</nemod>phobia</title><code>F45.29</code></mainTerm>
  <mainTerm><title>Brown-S&#233;quard disease</title><code>G83.81</code></mainTerm>
  <mainTerm><title>Deficiency</title><term level="1"><title>B6</title><code>E53.1</code></term></mainTerm>
</letter></ICD10CM.index>)";
  AlphaIndex index;
  std::string error;
  ASSERT_TRUE(readIcd10IndexXml(xml, index, error)) << error;
  std::vector<std::string> titles;
  for (const IndexTerm& t : index.terms) titles.push_back(t.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Sj\xF6gren (-Gougerot)",
                                              "Misadventure(s) to patient(s) during surgical or medical care",
                                              "auricle (ear), congenital", "with acute delta-(super)infection",
                                              "Cancer(o)phobia", "Brown-S\xE9quard disease", "Deficiency",
                                              "\xA0" "B6"}));
  // Index texts are upper case, accented letters too.
  std::vector<std::string> mainTerms;
  // Each main-term line of the tree is its upper-cased title, a tab and its code.
  for (const IndexLine& line : buildIndexTree(index, "")) mainTerms.push_back(line.text);
  EXPECT_NE(std::find(mainTerms.begin(), mainTerms.end(), "SJ\xD6GREN (-GOUGEROT)\tM35.00"), mainTerms.end());
  EXPECT_NE(std::find(mainTerms.begin(), mainTerms.end(), "BROWN-S\xC9QUARD DISEASE\tG83.81"), mainTerms.end());
}

// Flattens two levels into strings, prefixing each child with one space so the expected vectors
// show the nesting.
std::vector<std::string> texts(const std::vector<ProcIndexLine>& lines) {
  std::vector<std::string> out;
  for (const ProcIndexLine& l : lines) {
    out.push_back(l.text);
    for (const ProcIndexLine& c : l.children) out.push_back(" " + c.text);
  }
  return out;
}

// Header, letter and form-feed lines yield no entries, and " air" becomes a child of Ambulance.
// oneCodePerLine splits lines listing several codes, but a range such as A0021-A0999 stays one
// code. The result also shows other clean-ups: a space is added after a bare comma (Tedizolid),
// the UTF-8 quote becomes an apostrophe, and "TC 99M" gets a \xA0 byte.
TEST(IndexTexts, HcpcsLinesCarryOneCodeEachAndKeepTheirWords) {
  const char* index =
      "HCPCS 2019 Index\n"
      "A\n"
      "Ambulance, A0021-A0999\n"
      " air, A0430, A0431\n"
      "\fE\n"
      "Epoetin alpha, J0885, Q4081\n"
      "Epoetin beta, J0887-J0888\n"
      "Technetium TC 99M Pentetate, A9539, A9567\n"
      "TENS, A4595, E0720-E0749\n"
      "Tedizolid phosphate,J3090\n"
      "Wheelchair\xE2\x80\x99s seat, E0981\n";
  std::vector<ProcIndexLine> printed = readHcpcsIndexText(index);
  EXPECT_EQ(printed[1].text, "Epoetin alpha, J0885, Q4081");
  EXPECT_EQ(texts(oneCodePerLine(printed)),
            (std::vector<std::string>{"Ambulance, A0021-A0999", " air, A0430", " air, A0431",
                                      "Epoetin alpha, J0885", "Epoetin alpha, Q4081", "Epoetin beta, J0887-J0888",
                                      "Technetium TC\xA0" "99M Pentetate, A9539",
                                      "Technetium TC\xA0" "99M Pentetate, A9567", "TENS, A4595", "TENS, E0720-E0749",
                                      "Tedizolid phosphate, J3090", "Wheelchair's seat, E0981"}));

  // Columns are separated by runs of spaces: drug, dose, routes, codes. The first line defines the
  // IV abbreviation, and "see" lines are cross-references.
  std::string drugs =
      "IV - Intravenous administration\n"
      "A\n"
      "Abatacept                                              10 mg                    IV          J0129\n"
      "Abbokinase, see Urokinase\n"
      "Acetylcysteine, unit dose form                        per gram                 INH      J7604, J7608\n"
      "Acyclovir                                           5 mg                        J0133\n"
      "Epoetin alfa                                      100 units         IV, SC      Q4081\n";
  // readHcpcsDrugTable drops the dose, spells out routes (IV as intravenous injection, INH as
  // inhalation, SC as subcutaneous injection) and skips the "see" line. Acyclovir has no route, so
  // none is added.
  EXPECT_EQ(readHcpcsDrugTable(drugs),
            (std::vector<std::string>{"Abatacept, intravenous injection, J0129",
                                      "Acetylcysteine, unit dose form, inhalation, J7604, J7608", "Acyclovir, J0133",
                                      "Epoetin alfa, intravenous injection subcutaneous injection, Q4081"}));
  // A row with the drug column blank is another strength of the drug above it.
  drugs +=
      "Methotrexate sodium                                 5 mg          IV, IM, IT, IA   J9250\n"
      "                                                    50 mg         IV, IM, IT, IA   J9260\n";
  // readHcpcsDrugIndex keeps the dose and abbreviated routes and gives one code per line. The
  // blank-name row takes "Methotrexate sodium" from the row above. Some doses follow the name
  // after a \xA0 byte, others after a plain space, as the expected strings show.
  EXPECT_EQ(texts(readHcpcsDrugIndex(drugs)),
            (std::vector<std::string>{"Abatacept,\xA0" "10 mg, IV, J0129",
                                      "Acetylcysteine, unit dose form, per gram, INH, J7604",
                                      "Acetylcysteine, unit dose form, per gram, INH, J7608",
                                      "Acyclovir, 5 mg, J0133", "Epoetin alfa,\xA0" "100 units, IV, SC, Q4081",
                                      "Methotrexate sodium, 5 mg, IV, IM, IT, IA, J9250",
                                      "Methotrexate sodium,\xA0" "50 mg, IV, IM, IT, IA, J9260"}));
}

}  // namespace
}  // namespace kesdata::search
