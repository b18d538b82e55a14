/*
 * Tests CodeNotes against a store and primary-procedure files written by the WorldTest fixture.
 * They check which pages each code type gets and in what order, that hasNotes ignores primary
 * procedures, how a range in the primary-procedure list expands to stored codes, and how a missing
 * or damaged index is handled. The last test needs no fixture because pickedCodeText reads only
 * its arguments.
 */
#include <gtest/gtest.h>

#include "edits/code_notes.h"
#include "edits/testing/world_test.h"
#include "recording_sink.h"
#include "store/record_types.h"
#include "temp_dir.h"

namespace {

using kes::edits::NotesPageKind;
using kes::edits::PrimaryPxEntry;
using kes::edits::testing::code;
using kes::edits::testing::described;

// Reduces a sheet to its captions so that page order can be compared in one assertion.
std::vector<std::string> captions(const kes::edits::NotesSheetContent& sheet) {
  std::vector<std::string> out;
  for (const auto& p : sheet.pages) out.push_back(p.caption);
  return out;
}

using CodeNotesTest = kes::edits::testing::WorldTest;

// Only the category holds a record, yet all three ICD-10 pages appear, since they are added
// together.
TEST_F(CodeNotesTest, Icd10CategoryWithSectionNotesGetsAllThreePages) {
  auto category = described("E11#", "Type 2 diabetes mellitus");
  category.sectionNotes = {"Section text"};
  world.writeStore({category, described("E11.9#", "Without complications")});
  CodeNotes notes;
  EXPECT_TRUE(notes.hasNotes(code("E11.9#")));
  auto sheet = notes.sheetContent(code("E11.9#"));
  // The title shows the code text without the "#" that marks the code as ICD-10-CM.
  EXPECT_EQ(sheet.title, "ICD-10-CM Instructional Notes - E11.9");
  EXPECT_EQ(captions(sheet), (std::vector<std::string>{"Section Notes", "Category Notes", "Chapter Notes"}));
  // The category page reads the full code, while the section and chapter pages read the
  // three-character category.
  EXPECT_EQ(sheet.pages[1].code, code("E11.9#"));
  EXPECT_EQ(sheet.pages[2].code, code("E11#"));
  EXPECT_EQ(sheet.pages[2].recordType, BT_ICD10_CHAPTER_NOTE);
  EXPECT_EQ(sheet.helpTopic, "icd10_instructional_notes.htm");
  EXPECT_EQ(sheet.positionKey, "ICD10_TABULARNOTES");
}

// Each CPT record type is present, so all five pages appear with the primary page in the middle.
TEST_F(CodeNotesTest, CptPagesInSheetOrder) {
  auto cpt = described("11001", "Debride add-on");
  cpt.guidelines = {"Guideline"};
  cpt.parentheticals = {"Use with 11000"};
  cpt.references = {{2018, {'Q', '3'}, "12"}};
  cpt.emExample = "Example";
  world.writeStore({cpt, described("11000", "Debride")});
  world.writePrimaryPx({{code("11001"), {PrimaryPxEntry{code("11000"), code("11000")}}}});
  CodeNotes notes;
  auto sheet = notes.sheetContent(code("11001"));
  EXPECT_EQ(sheet.title, "CPT Section Notes - 11001");
  EXPECT_EQ(captions(sheet),
            (std::vector<std::string>{"Section Notes", "Instructions", "References", "Primary Px", "Examples"}));
  // Three pages come before "Primary Px", so its index is 3.
  EXPECT_EQ(sheet.primaryPage, 3);
  EXPECT_EQ(sheet.pages[2].kind, NotesPageKind::References);
  EXPECT_EQ(sheet.helpTopic, "187");
}

// The add-on code has no note records, only primary procedures, so hasNotes is false while the
// sheet still gets one page.
TEST_F(CodeNotesTest, AddOnCodeWithOnlyPrimaryProceduresHasNoNotesButASheet) {
  world.writeStore({described("11001", "Debride add-on"), described("11000", "Debride"),
                    described("00100", "Anesthesia head"), described("00102", "Anesthesia repair")});
  // A range whose last code is three above its first (00101 and 00103 are not in the store),
  // then a single code.
  world.writePrimaryPx({{code("11001"), {PrimaryPxEntry{code("00100"), code("00103")},
                                         PrimaryPxEntry{code("11000"), code("11000")}}}});
  CodeNotes notes;
  EXPECT_FALSE(notes.hasNotes(code("11001")));
  EXPECT_TRUE(notes.hasPrimaryProcedures("11001"));
  EXPECT_FALSE(notes.hasPrimaryProcedures("11000"));
  auto sheet = notes.sheetContent(code("11001"));
  EXPECT_EQ(captions(sheet), std::vector<std::string>{"Primary Px"});
  // The range expands only to codes the store holds, followed by the single code, in entry order.
  EXPECT_EQ(notes.primaryProcedures().list("11001"), (std::vector<std::string>{"00100", "00102", "11000"}));
  auto lines = notes.primaryProcedureLines(code("11001"));
  ASSERT_EQ(lines.size(), 3u);
  // Each line reads "code description".
  EXPECT_EQ(lines[1].text, "00102 Anesthesia repair");
  // A code with no entry of its own gets an empty list.
  EXPECT_TRUE(notes.primaryProcedures().list("11000").empty());
}

// The first CodeNotes finds no index and stays quiet; a second one made after the files exist
// reads them.
TEST_F(CodeNotesTest, MissingIndexIsTriedAgainAndDamagedListsStopAtTheFileEnd) {
  world.writeStore({described("11000", "Debride")});
  CodeNotes notes;
  EXPECT_FALSE(notes.hasPrimaryProcedures("11001"));
  EXPECT_TRUE(sink.shown.empty()) << "a missing index is not reported";
  // The index appears later; the list claims 40 entries and holds one and a half.
  auto files = kes::edits::buildPrimaryPxFiles({{code("11001"), {PrimaryPxEntry{code("11000"), code("11000")}}}});
  // Overwrites the list's first byte so that its count exceeds what the data holds.
  files.lists[0] = 40;
  // Trailing bytes are appended to both files so that the reader meets incomplete data at the end.
  world.writeFile("data/primary_px.idx", files.index + std::string(7, '\x01'));
  world.writeFile("data/primary_px.dat", files.lists + std::string(6, '\0'));
  CodeNotes later;
  EXPECT_TRUE(later.hasPrimaryProcedures("11001"));
  // Reading stops at the end of the data and keeps the one whole entry.
  EXPECT_EQ(later.primaryProcedures().list("11001"), std::vector<std::string>{"11000"});
}

TEST_F(CodeNotesTest, Icd9AndHcpcsSheets) {
  auto category = described("250", "Diabetes");
  category.sectionNotes = {"Use additional code"};
  auto code25000 = described("250.00", "Diabetes type II");
  code25000.references = {{2013, {'Q', '1'}, ""}};
  auto hcpcs = described("J1100", "Injection");
  hcpcs.sectionNotes = {"HCPCS section"};
  world.writeStore({category, code25000, described("250.01", "Diabetes type I"), hcpcs});
  CodeNotes notes;
  // 250.01 has no record of its own; the section note of its category 250 makes this true.
  EXPECT_TRUE(notes.hasNotes(code("250.01")));  // through the category
  auto sheet = notes.sheetContent(code("250.00"));
  EXPECT_EQ(sheet.title, "ICD-9-CM Instructional Notes - 250.00");
  EXPECT_EQ(captions(sheet), (std::vector<std::string>{"Instructional Notes", "References"}));
  // The ICD-9 section page reads the category, not the shown code.
  EXPECT_EQ(sheet.pages[0].code, code("250"));
  auto h = notes.sheetContent(code("J1100"));
  EXPECT_EQ(h.title, "HCPCS Section Notes - J1100");
  EXPECT_EQ(captions(h), std::vector<std::string>{"Section Notes"});
  // 99213 was never written to the store, so it has neither notes nor pages.
  EXPECT_FALSE(notes.hasNotes(code("99213")));
  EXPECT_TRUE(notes.sheetContent(code("99213")).pages.empty());
}

TEST(CodeNotesPick, Icd10SheetsMarkVCodes) {
  // Aggregate order is title, codeType, pages, primaryPage, positionKey, helpTopic.
  kes::edits::NotesSheetContent icd10{"", CT_ICD10CM, {}, -1, "", ""};
  kes::edits::NotesSheetContent cpt{"", CT_CPT, {}, -1, "", ""};
  EXPECT_EQ(CodeNotes::pickedCodeText(icd10, PackedCode::FromTextAs("V10", CT_ICD10CM)), "V10#");
  EXPECT_EQ(CodeNotes::pickedCodeText(cpt, PackedCode::FromText("11000")), "11000");
}

}  // namespace
