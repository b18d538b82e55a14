/*
 * Runs TabularListing and the free listing functions against the small store that ListingFixture
 * writes and installs as g_index and g_codeSeq. The class tests fill a listing with showCode, then
 * check its rows, the code each row belongs to, its copy texts and the stepping with showNext and
 * showPrevious. Messages the listing raises are collected in a RecordingSink and checked after
 * each call. The free-function tests need no store: they check the code-reference scanner,
 * reference spans, double-click picks and wrapping on literal texts.
 */
#include "display/tabular_listing.h"

#include <gtest/gtest.h>

#include "display/testing/listing_fixture.h"
#include "recording_sink.h"
#include "settings/settings_keys.h"

namespace kes::display {
namespace {

using testing::ListingFixture;

// Members are built in declaration order, so the sink and the fixture, which swaps in the store,
// exist before the listing is used. They are destroyed in the reverse order.
class TabularListingTest : public ::testing::Test {
 protected:
  kes::test::RecordingSink sink;
  ListingFixture fixture;
  TabularListing listing;

  // at() turns a selected row of -1, which becomes a huge size_t, into an exception rather than a
  // read outside the vector.
  std::string selectedText() const { return listing.rows().at(size_t(listing.selectedRow())).text; }
  // Stepping tests identify the shown category or section by the code of row 0.
  std::string firstCode() const { return listing.codeAtLine(0).ToText(); }
};

TEST_F(TabularListingTest, Icd10CategoryRowsAndTheCodeOfEachRow) {
  // E11, "Excludes:", its note, a blue note, E11.6, E11.62, E11.621, its note, E11.9.
  ASSERT_EQ(listing.showCode("E11.621"), 9);
  EXPECT_EQ(listing.codeType(), uint32_t(CT_ICD10CM));
  EXPECT_EQ(selectedText(), "E11.621\tType 2 diabetes mellitus with foot ulcer");
  const auto& rows = listing.rows();
  // "\tE11\t..." has one leading tab, so indent 1; row 6's "      \tE11.621" has six blanks and a
  // tab, so 7.
  EXPECT_EQ(rows[0].indent, 1);
  EXPECT_EQ(rows[1].text, "Excludes:");
  EXPECT_EQ(rows[1].flags, 0x80);
  EXPECT_EQ(rows[6].indent, 7);
  EXPECT_EQ(rows[5].header.w1, testing::kSixthRequired);
  // A note row belongs to the code above it.
  EXPECT_EQ(listing.codeAtLine(2).ToText(), "E11");
  EXPECT_EQ(listing.codeAtLine(7).ToText(), "E11.621");
  EXPECT_EQ(listing.codeAtLine(7).CodeType(), uint32_t(CT_ICD10CM));
  // Row 9 is one past the nine rows.
  EXPECT_FALSE(listing.codeAtLine(9).IsValid());
  // With description set, a code row gives the description followed by a blank. Without it, the
  // row gives its code and text joined by a blank.
  EXPECT_EQ(listing.lineText(6, true), "Type 2 diabetes mellitus with foot ulcer ");
  EXPECT_EQ(listing.lineText(6, false), "E11.621 Type 2 diabetes mellitus with foot ulcer");
  // A note row gives its own note text even with description set.
  EXPECT_EQ(listing.lineText(2, true), "gestational diabetes (O24.4-)");
}

TEST_F(TabularListingTest, IcdVCodesAndNothingToShow) {
  ASSERT_GT(listing.showCode("V00.01#"), 0);
  EXPECT_EQ(selectedText(), "V00.01\tPedestrian on foot injured in collision with roller-skater");
  EXPECT_EQ(listing.codeAtLine(1).CodeType(), uint32_t(CT_ICD10CM));
  ASSERT_GT(listing.showCode("250.00"), 0);
  EXPECT_EQ(listing.codeType(), uint32_t(CT_ICD9_VOL12));
  EXPECT_EQ(selectedText(), "250.00\ttype II or unspecified type, not stated as uncontrolled");
  // A code outside every section fills nothing and raises no message. Only the over-long ICD-9-CM
  // text below does.
  EXPECT_EQ(listing.showCode("K0001"), 0);  // in no section of the book
  EXPECT_TRUE(listing.rows().empty());
  EXPECT_TRUE(sink.shown.empty());
  // "250.0000000" has 11 characters, one over the limit of 10.
  EXPECT_EQ(listing.showCode("250.0000000"), 0);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Invalid code length, Please re-enter the code."});
}

TEST_F(TabularListingTest, ProcedureRowsSelectTheCodeOrTheNextOne) {
  ASSERT_EQ(listing.showCode("99213"), 2);
  // For CPT the current code is the section's first code, not the one requested.
  EXPECT_EQ(listing.currentCode(), "99201");  // the section's first code
  EXPECT_EQ(selectedText(), "99213 Office or other outpatient visit, established patient");
  EXPECT_EQ(listing.codeAtLine(1).ToText(), "99213");
  // For CPT/HCPCS the copyable text is the description without its code, the reverse of ICD.
  EXPECT_EQ(listing.lineText(1, false), "Office or other outpatient visit, established patient");
  // 99212 lies between 99201 and 99213, so row 1 (99213) is selected.
  ASSERT_EQ(listing.showCode("99212"), 2);  // not listed: the first row not before it
  EXPECT_EQ(listing.selectedRow(), 1);
}

// Missing categories are stepped over (F00 does not exist, so E89 is followed by F01); each
// book wraps at its edges.
TEST_F(TabularListingTest, IcdSectionSteppingSkipsGapsAndWraps) {
  // Each case shows `from`, steps once, and expects `to` as the first code. ICD-9-CM wraps 999 to
  // V01 to E800 and E999 back to 001.
  struct Case {
    const char* from;
    bool next;
    const char* to;
  };
  const Case cases[] = {
      {"A00", true, "A09"},   {"E89", true, "F01"},     {"Z99", true, "A00"},    {"A00", false, "Z99"},
      {"F01", false, "E89"},  {"E11.9", true, "E89"},   {"V00.01#", false, "F01"}, {"999", true, "V01"},
      {"V91", true, "E800"},  {"E999", true, "001"},    {"001", false, "E999"},  {"V01", false, "999"},
      {"E800", false, "V91"}, {"250.00", true, "999"},
  };
  for (const auto& c : cases) {
    ASSERT_GT(listing.showCode(c.from), 0) << c.from;
    EXPECT_TRUE(c.next ? listing.showNext() : listing.showPrevious()) << c.from;
    EXPECT_EQ(firstCode(), c.to) << c.from << (c.next ? " next" : " previous");
  }
}

TEST_F(TabularListingTest, ProcedureSteppingStaysAtTheBookBoundary) {
  ASSERT_GT(listing.showCode("10021"), 0);
  ASSERT_TRUE(listing.showNext());
  EXPECT_EQ(firstCode(), "99201");
  // showNext still returns true, but the list keeps 99201 rather than crossing into the HCPCS
  // A0021 section.
  ASSERT_TRUE(listing.showNext());  // the next section is HCPCS: the list stays
  EXPECT_EQ(firstCode(), "99201");
  ASSERT_TRUE(listing.showPrevious());
  EXPECT_EQ(firstCode(), "10021");
  ASSERT_GT(listing.showCode("J0120"), 0);
  ASSERT_TRUE(listing.showPrevious());
  // Within HCPCS, stepping back from J0120 reaches A0021.
  EXPECT_EQ(firstCode(), "A0021");
}

TEST_F(TabularListingTest, HeadingsOfTheSection) {
  const auto headings = sectionHeadings(testing::icd10("E11.9"));
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings[0].text, "Chapter 4: Endocrine, nutritional and metabolic diseases");
  EXPECT_EQ(headings[0].style, 1);
  EXPECT_EQ(headings[1].text, "Diabetes mellitus (E08-E13)");
  EXPECT_EQ(headings[1].style, 2);
}

TEST_F(TabularListingTest, CopyFollowsTheCopyPreferences) {
  ASSERT_GT(listing.showCode("E11.621"), 0);
  // Defaults give code, tab and description; for a note row (7) the code is E11.621, from the code
  // row above it.
  EXPECT_EQ(copyTextOfRow(listing, 6), "E11.621\tType 2 diabetes mellitus with foot ulcer ");
  EXPECT_EQ(copyTextOfRow(listing, 7),  // a note row: its code and the note
            "E11.621\tUse additional code to identify site of ulcer (L97.4-, L97.5-)");
  writePreference(keys::kPreferenceOption, 1);
  EXPECT_EQ(copyTextOfRow(listing, 7), "E11.621");
  writePreference(keys::kPreferenceOption, 0);
  writeSetting(keys::kCopyLengthSetting, 2);
  // The copy-length setting and preference pick a form the fixture lacks, so only the code, a tab
  // and a blank remain.
  writePreference(keys::kPreferenceLength, 2);  // the 35-character form: none in the fixture
  EXPECT_EQ(copyTextOfRow(listing, 6), "E11.621\t ");
  EXPECT_EQ(readPreference(keys::kPreferenceCopyOption), 0);  // set back after the copy
}

// Reference positions: "history (V10.0)" gives 9, the V after "(" at 8. Bare numbers such as "12"
// or "1st" give -1.
TEST(CodeReferences, Scanner) {
  struct Case {
    const char* text;
    int position;
  };
  const Case cases[] = {
      {"E11.9\tType 2", 0},   {"250.01\tDiabetes", 0},      {"V10.11\tHistory", 0},
      {"A00", 0},             {"45.13\tEndoscopy", 0},       {"Excludes:", -1},
      {"history (V10.0)", 9}, {"gestational diabetes (O24.4-)", 22},
      {"in 2 weeks", -1},     {"1st degree", -1},           {"12", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(findCodeReference(c.text), c.position) << c.text;
}

TEST(CodeReferences, SpansOfADisplayRow) {
  using Spans = std::vector<std::pair<size_t, size_t>>;
  // E11.9 at the start of a first display row is skipped. "(see E10.9)" gives E10.9 at 18 through
  // ")" at 23, so the end is 24.
  EXPECT_EQ(referenceSpans("E11.9 Type 2 (see E10.9)", true), (Spans{{18, 24}}));
  EXPECT_EQ(referenceSpans("E11.9 Type 2", false), (Spans{}));  // ")" missing, no "(" after
  // One span covers both references up to the ")" at 15. The trailing "(E" gives none.
  EXPECT_EQ(referenceSpans("(L97.4-, L97.5-) and (E", false), (Spans{{1, 16}}));
  EXPECT_EQ(referenceSpans("site (L97.4-, and more", false), (Spans{}));  // nothing closes it
  // Only a "(" follows L97.9's reference, so the span runs to the row's end at 20.
  EXPECT_EQ(referenceSpans("see L97.4 (continued", false), (Spans{{4, 20}}));
}

TEST(CodeReferences, DoubleClickPicksTheCodeUnderThePointer) {
  const std::string icd9 = "Excludes: history of diabetes (V10.0)";
  EXPECT_EQ(pickReferenceAt(icd9, icd9.find("V10") + 2, false), "V10.0");
  EXPECT_EQ(pickReferenceAt(icd9, 3, false), "");
  const std::string icd10 = "pedestrian (V00.01) and site (L97.4-, L97.5-)";
  // In the ICD-10-CM list a V code gets "#". L97.5 loses the "-" that follows it in the text.
  EXPECT_EQ(pickReferenceAt(icd10, icd10.find("V00") + 1, true), "V00.01#");
  EXPECT_EQ(pickReferenceAt(icd10, icd10.find("L97.5"), true), "L97.5");
  EXPECT_EQ(pickReferenceAt(icd10, icd10.find('('), true), "");
}

TEST(Layout, WrapsAtBlanksAndLimitsRows) {
  // Each character measures 1, so width counts characters.
  auto measure = [](std::string_view s) { return static_cast<int>(s.size()); };
  EXPECT_EQ(wrapText("aa bb\tcc", 5, measure), (std::vector<std::string>{"aa bb", "cc"}));
  EXPECT_EQ(wrapText("a verylongword b", 5, measure), (std::vector<std::string>{"a", "verylongword", "b"}));
  EXPECT_EQ(wrapText("", 5, measure), std::vector<std::string>{""});
  std::string many;
  for (int i = 0; i < 40; ++i) many += "word ";
  // Forty four-character words take one row each; the limit cuts them to 17.
  EXPECT_EQ(wrapText(many, 4, measure, TabularListing::kMaxProcedureDisplayRows).size(), 17u);
  EXPECT_EQ(wrapText(many, 4, measure).size(), 40u);  // ICD rows are not limited
}

}  // namespace
}  // namespace kes::display
