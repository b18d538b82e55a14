// The record decoders of the viewers and what the viewers make of the records.
#include <gtest/gtest.h>

#include "edits/drg_blocks.h"
#include "edits/icd9_mapping.h"
#include "edits/modifier_list.h"
#include "edits/note_texts.h"
#include "edits/policy_texts.h"
#include "edits/references.h"
#include "edits/testing/world_test.h"
#include "recording_sink.h"
#include "store/record_types.h"
#include "temp_dir.h"

namespace {

using kes::edits::testing::code;
using kes::edits::testing::described;
using kes::edits::testing::drgBlock;

// The three blocks from drgBlock are full blocks, and the 743 bytes of 'x' after them fall one
// byte short of a fourth 744-byte block, so the decoder must drop them and not pad them out.
TEST(DrgBlocks, FieldsAndFormats) {
  const std::string full(600, 'f');  // a footnote filling its field, with no NUL
  auto blocks = kes::edits::decodeDrgBlocks(drgBlock(638, "Diabetes w CC", 0.9694f, 4.2f, 5.25f, -2, full) +
                                            drgBlock(1, "Pre", 10.5f, 12.0f, 14.0f, -1, "") +
                                            drgBlock(3, "Other", 1, 1, 1, 10, "Note") + std::string(743, 'x'));
  ASSERT_EQ(blocks.size(), 3u);  // the partial block at the end is no block
  EXPECT_EQ(blocks[0].footnote, full);
  // The code type passed in, not the block, chooses the heading: an ICD-9-CM volume 1-2 code gives
  // "Medical" and a volume 3 code gives "Surgical".
  auto medical = kes::edits::drgPage(blocks[0], CT_ICD9_VOL12);
  EXPECT_EQ(medical.caption, "638");
  EXPECT_EQ(medical.heading, "DRG 638 - Medical");
  // The MDC field maps -2 to "ALL" and -1 to "PRE", and any other number is printed as it is, as
  // the third block's 10 shows below.
  EXPECT_EQ(medical.mdc, "MDC ALL");
  EXPECT_EQ(medical.title, "Diabetes w CC");
  // The expected strings fix the layout: the relative weight is right-aligned in eight characters
  // with four decimals, and the stays in five characters with one decimal.
  EXPECT_EQ(medical.relativeWeight, "  0.9694");
  EXPECT_EQ(medical.geometricMeanStay, "  4.2");
  auto surgical = kes::edits::drgPage(blocks[1], CT_ICD9_VOL3);
  EXPECT_EQ(surgical.heading, "DRG 1 - Surgical");
  EXPECT_EQ(surgical.mdc, "MDC PRE");
  EXPECT_EQ(surgical.arithmeticMeanStay, " 14.0");
  EXPECT_EQ(kes::edits::drgPage(blocks[2], CT_ICD9_VOL12).mdc, "MDC 10");
}

TEST(ModifierList, RowsDropDashesAndKeepStringsWithoutTab) {
  using Row = std::pair<std::string, std::string>;
  // Each case pairs the raw bytes with the rows expected from them. Strings are NUL-separated and
  // an empty string ends the list, so a leading NUL yields no rows even though text follows it. A
  // string without a tab becomes a row with an empty modifier. Every dash in the modifier is
  // removed, so "-5-9" gives "59". The length passed to each std::string constructor keeps the
  // embedded NULs.
  const std::vector<std::pair<std::string, std::vector<Row>>> cases = {
      {std::string("-25\tSignificant service\0-5-9\tDistinct\0\0", 39),
       {{"25", "Significant service"}, {"59", "Distinct"}}},
      {std::string("No tab here\0\0", 13), {{"", "No tab here"}}},
      {"LT\tLeft side", {{"LT", "Left side"}}},  // the last NUL missing
      {std::string("\0-25\tafter the end\0", 19), {}},
  };
  for (const auto& [bytes, expected] : cases) {
    std::vector<Row> rows;
    // The decoded rows are turned into pairs so that one EXPECT_EQ can compare the order and the
    // content of all rows.
    for (const auto& r : kes::edits::decodeModifiers(bytes)) rows.emplace_back(r.modifier, r.description);
    EXPECT_EQ(rows, expected);
  }
}

// Builds one reference record: the year as two bytes with the low byte first, the two issue bytes,
// the text length as two bytes with the low byte first, then the text. For example, 2018 (0x07E2)
// is written as 0xE2 then 0x07.
std::string reference(int year, char i1, char i2, const std::string& text) {
  std::string r;
  r += char(year & 0xFF), r += char(year >> 8), r += i1, r += i2;
  r += char(text.size() & 0xFF), r += char(text.size() >> 8);
  return r + text;
}

TEST(References, IssuesOfBothPublications) {
  struct Case {
    char i1, i2;
    const char* assistant;
    const char* clinic;
  };
  // 'Q' with '1'..'4' picks a season or a quarter, and any other digit gives the "Unknown" names.
  // Otherwise the bytes are month indexes counted from 0. Month 12 is out of range and becomes
  // empty, which leaves Coding Clinic with "-Jan".
  const Case cases[] = {{'Q', '3', "Summer", "Third Quarter"},
                        {'Q', '1', "Winter", "First Quarter"},
                        {'Q', '7', "Unknown Season", "Unknown Quarter"},
                        {0, 1, "Jan", "Jan-Feb"},
                        {11, 11, "Dec", "Dec-Dec"},
                        {12, 0, "", "-Jan"}};
  for (const Case& c : cases) {
    // The year and pages do not affect the issue names, so an empty text is enough here.
    kes::edits::Reference r{2018, static_cast<uint8_t>(c.i1), static_cast<uint8_t>(c.i2), ""};
    EXPECT_EQ(kes::edits::cptAssistantIssue(r), c.assistant);
    EXPECT_EQ(kes::edits::codingClinicIssue(r), c.clinic);
  }
}

TEST(References, RecordsInOrderAndADamagedLengthEndsTheList) {
  // 259 bytes of text make the length 0x0103, so the length's high byte is also read.
  std::string pages(259, 'p');
  auto refs = kes::edits::decodeReferences(reference(2018, 'Q', '3', "12") + reference(2017, 0, 1, pages) +
                                           reference(2016, 2, 2, "") + reference(2015, 1, 1, "too long").substr(0, 10));
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0].year, 2018);
  EXPECT_EQ(refs[0].pages, "12");
  EXPECT_EQ(refs[1].pages, pages);
  EXPECT_EQ(refs[2].pages, "");
}

TEST(PolicyTexts, OnePagePerTextWithBulletsAsTheTextSays) {
  kes::test::RecordingSink sink;
  // Three NUL-terminated texts, and the double NUL ends the record. The lengths 24, 22 and 14
  // include the embedded NULs and the \x95 bullet bytes.
  const std::string record = std::string("100-04\x95one First\x95policy\0", 24) +
                             std::string("100-02 Second\x95 policy\0", 22) + std::string("100-03 Third\0\0", 14);
  auto pages = kes::edits::policyPages(record);
  ASSERT_EQ(pages.size(), 3u);
  // In the first text a bullet is a blank, so the caption ends at the first bullet.
  EXPECT_EQ(pages[0].caption, "100-04");
  EXPECT_EQ(pages[0].body, "one First policy");
  EXPECT_EQ(pages[1].caption, "100-02");
  // In the second text a space already ends the caption, and the bullet before " policy" is
  // dropped instead of becoming a blank.
  EXPECT_EQ(pages[1].body, "Second policy");
  EXPECT_EQ(pages[2].caption, "100-03");
  // Well-formed texts must not produce any message.
  EXPECT_TRUE(sink.shown.empty());

  const std::string longName(60, 'N');
  // A name of 60 letters with no space and no final NUL: the caption keeps the first 50 letters
  // and the body keeps the last 9 letters before " body". One message reports the missing space.
  pages = kes::edits::policyPages(longName + " body");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].caption, std::string(50, 'N'));
  EXPECT_EQ(pages[0].body, std::string(9, 'N') + " body");
  EXPECT_EQ(sink.texts(),
            std::vector<std::string>{"No space found in HCPCS CMS Policy entry name.  Good change data is invalid"});
}

TEST(Mapping, DecodesWhatTheBlockHolds) {
  // Builds a mapping block: two 16-bit counts, each with its low byte first, and then six bytes
  // for each packed code.
  auto bytes = [](int a, int b, const std::vector<PackedCode>& codes) {
    std::string s{char(a & 0xFF), char((a >> 8) & 0xFF), char(b & 0xFF), char((b >> 8) & 0xFF)};
    for (const auto& c : codes) s.append(reinterpret_cast<const char*>(c.data()), 6);
    return s;
  };
  const PackedCode x = code("250.00"), y = code("250.02");
  // With counts 1 and 1, the first code goes to the GEM list and the second to the own list.
  auto full = kes::edits::decodeMapping(bytes(1, 1, {x, y}));
  EXPECT_EQ(full.gem, std::vector<PackedCode>{x});
  EXPECT_EQ(full.own, std::vector<PackedCode>{y});
  // The counts 5 and 3 ask for more codes than the two present. The GEM list takes both codes and
  // the own list is left with none.
  auto cut = kes::edits::decodeMapping(bytes(5, 3, {x, y}));
  EXPECT_EQ(cut.gem.size(), 2u);
  EXPECT_TRUE(cut.own.empty());
  // A negative GEM count (-1) yields no GEM codes, and the own list still reads its one code.
  EXPECT_TRUE(kes::edits::decodeMapping(bytes(-1, 1, {x})).gem.empty());
  EXPECT_EQ(kes::edits::decodeMapping(bytes(-1, 1, {x})).own.size(), 1u);
  // A single byte is too short for the counts and decodes to two empty lists.
  EXPECT_TRUE(kes::edits::decodeMapping("\x01").gem.empty());
}

using StoredRecords = kes::edits::testing::WorldTest;

TEST_F(StoredRecords, MappingPagesSortTheGemCodesAndShowTheEmptyText) {
  auto e11 = described("E11.9", "Type 2 diabetes");
  // The GEM codes are stored in reverse order and the own list is empty, so the page must sort
  // them and must also deal with an empty own list.
  e11.icd9Map = std::make_pair(std::vector<PackedCode>{code("250.02"), code("250.00")}, std::vector<PackedCode>{});
  world.writeStore({e11, described("250.00", "Diabetes"), described("250.02", "Diabetes uncontrolled")});
  auto content = kes::edits::mappingOf(code("E11.9"));
  EXPECT_EQ(content.title, "ICD-10-CM to ICD-9-CM - E11.9");
  ASSERT_EQ(content.pages.size(), 2u);
  EXPECT_EQ(content.pages[0].caption, "GEM");
  ASSERT_EQ(content.pages[0].rows.size(), 2u);
  EXPECT_EQ(content.pages[0].rows[0].code, "250.00");
  EXPECT_EQ(content.pages[0].rows[0].description, "Diabetes");
  EXPECT_EQ(content.pages[0].rows[1].code, "250.02");
  EXPECT_EQ(content.pages[1].caption, "VELMO");
  ASSERT_EQ(content.pages[1].rows.size(), 1u);
  // The empty own list still shows one row, with no code and a text that mappable reports as not
  // mappable.
  EXPECT_EQ(content.pages[1].rows[0].code, "");
  EXPECT_FALSE(kes::edits::mappable(content.pages[1].rows[0].description));
  EXPECT_TRUE(kes::edits::mappable(content.pages[0].rows[0].description));
}

TEST_F(StoredRecords, NoteAndAnnotationTexts) {
  auto cpt = described("99201", "Office visit");
  // A caret in the E/M example becomes a blank line, "\r\n\r\n", as the first expectation below
  // shows.
  cpt.emExample = "Line A^Line B";
  cpt.lay = {"Lay one", "Lay two"};
  auto big = described("99202", "Office visit 2");
  big.emExample = std::string(10000, 'x');  // with its NUL one byte more than the buffer
  auto icd9 = described("250.00", "Diabetes");
  icd9.annotation = "First~Second";
  auto hcpcs = described("J1100", "Injection");
  hcpcs.annotation = "HCPCS note";
  world.writeStore({cpt, big, icd9, hcpcs, described("E11.9", "Diabetes 2")});

  EXPECT_EQ(kes::edits::notesPageText(code("99201"), BT_CPT_EM_EXAMPLE), "Line A\r\n\r\nLine B");
  EXPECT_EQ(kes::edits::notesPageText(code("99202"), BT_CPT_EM_EXAMPLE), "");
  // The oversized example gives an empty page and exactly one message.
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Unable to load EM_Example data in MNotesInternalPP::OnInitDialog()"});
  // Missing notes: the ICD notes name themselves, the others show nothing.
  EXPECT_EQ(kes::edits::notesPageText(code("E11.9"), BT_ICD10_CHAPTER_NOTE), "Unable to load Chapter Note");
  EXPECT_EQ(kes::edits::notesPageText(code("E11.9"), BT_ICD10_SECTION_NOTE), "Unable to load Section Note");
  EXPECT_EQ(kes::edits::notesPageText(code("E11.9"), BT_ICD10_CATEGORY_NOTE), "Unable to load Category Note");

  auto lay = kes::edits::annotationFor(code("99201"));
  EXPECT_EQ(lay.title, "CPT Lay Descriptions - 99201");
  // Lay descriptions are joined with a blank line between them. In an annotation a tilde becomes a
  // single line break.
  EXPECT_EQ(lay.text, "Lay one\r\n\r\nLay two");
  // 187 is the resource number under which this dialog's size is saved.
  EXPECT_EQ(lay.resource, 187u);
  auto ann = kes::edits::annotationFor(code("250.00"));
  EXPECT_EQ(ann.title, "ICD-9 Annotations - 250.00");
  EXPECT_EQ(ann.text, "First\r\nSecond");
  EXPECT_EQ(kes::edits::annotationFor(code("J1100")).text, "HCPCS note");
  // The messages from earlier calls are cleared, so the next check sees only the message about the
  // invalid type.
  sink.shown.clear();
  EXPECT_FALSE(kes::edits::annotationFor(code("E11.9")).validType);
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Invalid code type in MBaseDialog::OnLight()"});
}

TEST_F(StoredRecords, ModifierWindowContentFollowsTheCodeType) {
  auto cpt = described("99201", "Office visit");
  // The dash before 25 is dropped in the row, as in the decoder test.
  cpt.modifiers = {{"-25\tSignificant service", "57\tDecision for surgery"}};
  world.writeStore({cpt, described("99202", "Other visit"), described("250.00", "Diabetes")});
  auto content = kes::edits::modifiersOf(code("99201"));
  EXPECT_EQ(content.title, "CPT Modifiers - 99201");
  ASSERT_EQ(content.rows.size(), 2u);
  EXPECT_EQ(content.rows[0].modifier, "25");
  EXPECT_TRUE(kes::edits::modifiersOf(code("99202")).rows.empty());
  // A code that is neither CPT nor HCPCS still gets content, with an "Unknown type" title and one
  // message.
  auto other = kes::edits::modifiersOf(code("250.00"));
  EXPECT_EQ(other.title, "Unknown type of Modifiers - 250.00");
  EXPECT_EQ(sink.texts(), std::vector<std::string>{"Invalid code type in MModifiersDlg::ShowCode()"});
}

TEST_F(StoredRecords, ReferencePagesAndDrgPagesFromTheStore) {
  auto cpt = described("99201", "Office visit");
  // The second reference uses month index 0, so its CPT Assistant issue is a month name.
  cpt.references = {{2018, {'Q', '3'}, "12"}, {2017, {0, 1}, "4-5"}};
  auto icd9 = described("250.00", "Diabetes");
  icd9.references = {{2013, {'Q', '1'}, ""}};
  const kes::store::DrgNode node = kes::edits::testing::drgNode(638, "Diabetes", 0.9694f, 4.2f, 5.0f, 10, "A footnote");
  icd9.drgs = {node, node};
  world.writeStore({cpt, icd9});
  auto assistant = kes::edits::referencesPage(code("99201"), BT_CPT_ASSIST);
  ASSERT_EQ(assistant.rows.size(), 2u);
  // Only the CPT Assistant page has a Pages column, so its showPages is true and the Coding Clinic
  // page's is false.
  EXPECT_TRUE(assistant.showPages);
  EXPECT_EQ(assistant.rows[0].issue, "Summer");
  EXPECT_EQ(assistant.rows[1].year, "2017");
  EXPECT_EQ(assistant.rows[1].pages, "4-5");
  auto clinic = kes::edits::referencesPage(code("250.00"), BT_ICD9_AHA);
  EXPECT_FALSE(clinic.showPages);
  ASSERT_EQ(clinic.rows.size(), 1u);
  EXPECT_EQ(clinic.rows[0].issue, "First Quarter");
  auto drgs = kes::edits::drgPages(code("250.00"));
  ASSERT_EQ(drgs.size(), 2u);
  // The footnote comes from the node's text, which drgNode stores apart from the fixed record.
  EXPECT_EQ(drgs[1].footnote, "A footnote");
  // A CPT code has no DRG record, so it gets no pages.
  EXPECT_TRUE(kes::edits::drgPages(code("99201")).empty());
}

}  // namespace
