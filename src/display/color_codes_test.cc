/*
 * Tests the colour-code decoding. Each case gives a code type and the two header words, then
 * checks the legend texts that decodeLegend yields, read back through legendText, in order.
 * Further tests check that the sticky note comes last and is clickable, the fifteen-entry cap, the
 * "UnKnown" fallback of legendText, and which lines get the listing colours.
 */
#include "display/color_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kes::display {
namespace {

// Decodes the header {w1, w2} and maps each entry's text number back to its string, so a case
// compares readable texts rather than numbers; the icon numbers are not checked here.
std::vector<std::string> texts(uint32_t type, uint32_t w1, uint32_t w2 = 0, bool sticky = false) {
  std::vector<std::string> out;
  for (const auto& e : decodeLegend(type, {w1, w2}, sticky)) out.emplace_back(legendText(type, e.text));
  return out;
}

using Texts = std::vector<std::string>;

TEST(ColorLegend, DecodesEachBookInTableOrder) {
  struct Case {
    uint32_t type, w1, w2;
    Texts expected;
  };
  // Expected texts are in table order, which need not follow bit positions: the CPT case with bits
  // 1, 2, 9 and 31 lists the bit-9 text first. The low ICD-10-CM field is a value, not separate
  // bits: 5 and 7 give different texts and 6 gives none.
  const Case cases[] = {
      {CT_ICD9_VOL12, 0x2001, 0, {"Fourth Digit Code Required", "Unspecified Code"}},
      {CT_ICD9_VOL12, 3u << 13, 0, {"Unspecified Code", "Other Specified Code"}},
      {CT_ICD9_VOL3, (2u << 19) | (1u << 23), 0, {"Bilateral Procedure", "Valid OR Procedure"}},
      {CT_ICD9_VOL12, (3u << 7) | (3u << 10), 0, {"Pediatric Diagnosis", "Female Diagnosis"}},
      {CT_CPT, 2u << 10, 0, {"Add-on Code - Velmo"}},
      {CT_CPT, (1u << 9) | 6 | (1u << 31), 0,
       {"Modifier -51 exempt", "Reinstated code (Mid-Year Change)", "New code"}},
      {CT_ICD10CM, 5, 0, {"Reinstated code"}},
      {CT_ICD10CM, 7, 0, {"Reinstated code (Mid-Year Change)"}},
      {CT_ICD10CM, 6, 0, {}},
      {CT_ICD10CM, (2u << 15) | (7u << 7), (1u << 4) | (1u << 3),
       {"7th Character Required", "Newborn Diagnosis", "Unspecified Code", "Mapping to ICD-9 Code(s)"}},
      {CT_ICD10CM, 3u << 25, 0, {"V Code as Primary Diagnosis"}},
      {CT_HCPCS, (1u << 26) | (2u << 27), 0,
       {"Medicare Policies Apply - Special Coverage Instructions", "Not covered by or valid for Medicare"}},
      {CT_HCPCS, 3u << 27, 0, {}},  // coverage value 3 is in no table row
      {CT_NONE, ~0u, ~0u, {}},
  };
  // Streaming the type and W1 identifies which case failed.
  for (const auto& c : cases) EXPECT_EQ(texts(c.type, c.w1, c.w2), c.expected) << c.type << " " << c.w1;
}

TEST(ColorLegend, StickyNoteComesLastAndIsClickable) {
  // One flag bit plus the sticky note gives two CPT entries, the note being the last.
  const Texts cpt = texts(CT_CPT, 1, 0, true);
  ASSERT_EQ(cpt.size(), 2u);
  EXPECT_EQ(cpt.back(), "Sticky Notes");
  for (uint32_t type : {CT_ICD9_VOL12, CT_CPT, CT_HCPCS, CT_ICD10CM}) {
    // With no flag bits set, only the note is produced for every book, so its text and
    // clickability do not depend on the flag words.
    const auto entries = decodeLegend(type, {}, true);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(isClickableEntry(type, entries[0])) << type;
    EXPECT_EQ(legendText(type, entries[0].text), "Sticky Notes");
  }
  const auto hcpcs = decodeLegend(CT_HCPCS, {1u << 26, 0}, false);
  EXPECT_TRUE(isMedicarePolicyEntry(CT_HCPCS, hcpcs[0]));
  EXPECT_TRUE(isAddOnEntry(CT_CPT, decodeLegend(CT_CPT, {1u << 10, 0}, false)[0]));
}

TEST(ColorLegend, AtMostFifteenEntriesAndUnknownTexts) {
  // Every ICD-10-CM field set: more entries than the list holds.
  const auto entries = decodeLegend(CT_ICD10CM, {0xFFFF8000u | (4u << 7) | 1u, 0x1F}, true);
  // More fields match than the list holds, so the result stops at kMaxLegendEntries.
  EXPECT_EQ(entries.size(), kMaxLegendEntries);
  // Text numbers outside a book's table, above or below, fall back to "UnKnown"; 34 still lies
  // inside the ICD-10-CM table.
  EXPECT_EQ(legendText(CT_HCPCS, 12), "UnKnown");
  EXPECT_EQ(legendText(CT_CPT, -1), "UnKnown");
  EXPECT_EQ(legendText(CT_ICD10CM, 34), "Duplicate Primary Diagnosis");
}

TEST(ColorLegend, ListingColours) {
  // The same W1 value 2 makes an ICD-9-CM code need a further digit but not an ICD-10-CM one.
  EXPECT_TRUE(codeNeedsFurtherDigit(CT_ICD9_VOL12, {2, 0}));
  EXPECT_FALSE(codeNeedsFurtherDigit(CT_ICD10CM, {2, 0}));
  // W1 bit 25 (0x2000000) colours ICD-9-CM lines blue and W2 bit 5 (0x20) ICD-10-CM lines; the
  // ICD-9-CM bit alone does not colour an ICD-10-CM line.
  EXPECT_TRUE(isBlueLine(CT_ICD9_VOL12, {0x2000000, 0}));
  EXPECT_TRUE(isBlueLine(CT_ICD10CM, {0, 0x20}));
  EXPECT_FALSE(isBlueLine(CT_ICD10CM, {0x2000000, 0}));
}

}  // namespace
}  // namespace kes::display
