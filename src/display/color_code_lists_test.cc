/*
 * Feeds buildColorCodeLists hand-built tabular files and checks which codes land in which lists,
 * the CPT/HCPCS split at the bar line, and the second-column texts.
 */
#include "display/color_code_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace kes::display {
namespace {

// Writes v low byte first, matching how RecordReader rebuilds the header words.
std::string le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
std::string record(uint32_t w1, std::string_view text, uint32_t w2 = 0) {
  return le32(w1) + le32(w2) + std::string(text) + "\n";
}

// Throws when no list has the title, so a missing page fails the test instead of yielding a
// reference to nothing.
const ColorList& list(const std::vector<ColorList>& lists, std::string_view title) {
  for (const auto& l : lists)
    if (l.title == title) return l;
  throw std::runtime_error("no list");
}

std::vector<std::string> codes(const ColorList& l) {
  std::vector<std::string> out;
  for (const auto& e : l.entries) out.push_back(e.code);
  return out;
}

// The ch text file: header lines, the CPT part ending with the "|" line, then HCPCS.
std::string chFile() {
  // Text before the first tab is ignored. The first record has W1 = 1 (New) but its code field is
  // too long, J9999 is an HCPCS code inside the CPT part, and the "no tab" record has no code
  // field, so none of these may appear in any list.
  return record(1, "\x80\xFF\tCPT header line, no code") +
         record(1, "\x80\t99201\tOffice new") +                 // new
         record(2u << 10, "\x80\t99292\tCritical care add-on") +  // add-on, Velmo
         record((1u << 9) | (1u << 25), "\x80\t0001F\tCategory II") +
         record(1, "\x80\tJ9999\tHCPCS text in the CPT part") +  // not a CPT code
         record(0, "|") +
         record(0, "\x80\tA0021\tAmbulance") +
         record((1u << 26) | (2u << 27), "\x80\tA0425\tMileage") + record(1u << 31, "\x80\tJ1234\tInjection") +
         record(3, "no tab: skipped") + record(4u << 27, "\x80\tA4216\tSaline");
}

TEST(ColorCodeLists, CptPartEndsAtTheBarLine) {
  const auto lists = buildColorCodeLists(ColorBook::Cpt, chFile());
  // Six CPT rules give six lists, empty ones included.
  ASSERT_EQ(lists.size(), 6u);
  // Only 99201 is New: the first record's field is no code, and J9999 is not CPT.
  EXPECT_EQ(codes(list(lists, "New")), std::vector<std::string>{"99201"});
  const auto& addOn = list(lists, "Add-on");
  ASSERT_EQ(addOn.entries.size(), 1u);
  // W1 = 2 << 10 puts 2 in bits 10-11, which picks the second name of the Type table.
  EXPECT_EQ(secondColumnText(addOn, addOn.entries[0]), "Velmo");
  EXPECT_EQ(codes(list(lists, "-51 Exempt")), std::vector<std::string>{"0001F"});
  EXPECT_EQ(codes(list(lists, "Resequenced")), std::vector<std::string>{"0001F"});
}

TEST(ColorCodeLists, HcpcsMedicareCoverage) {
  const auto lists = buildColorCodeLists(ColorBook::Hcpcs, chFile());
  const auto& medicare = list(lists, "Medicare");
  // A0021 has W1 = 0 and joins nothing; A0425 has bit 26 and field value 2, and A4216 has field
  // value 4.
  ASSERT_EQ(codes(medicare), (std::vector<std::string>{"A0425", "A4216"}));
  EXPECT_EQ(secondColumnText(medicare, medicare.entries[0]), "Special Instructions");  // bit 26 wins
  EXPECT_EQ(secondColumnText(medicare, medicare.entries[1]), "Special Coverage Instr.");
  EXPECT_EQ(codes(list(lists, "Quantity")), std::vector<std::string>{"J1234"});
  // Every New-flagged record sits in the CPT part, which the HCPCS scan skips.
  EXPECT_TRUE(list(lists, "New").entries.empty());
  EXPECT_EQ(secondColumnText(medicare, {"X", 9}), "UNKNOWN");
}

TEST(ColorCodeLists, IcdBooksAndVolumes) {
  // Spaces before the tab are ignored. The fourth record's code field is empty, so 251 is never
  // read.
  const std::string i9 = record(1u << 3, "\t250\tDiabetes") + record(1u << 3, "    \t45.13\tEndoscopy") +
                         record((2u << 10) | (2u << 21), "  \t632\tMissed abortion") +
                         record(1u << 3, "\t\t251\tNo code after the first tab");
  const auto vol1 = buildColorCodeLists(ColorBook::Icd9Vol1, i9);
  // 45.13 is a procedure code, so the volume 1 scan drops it; 632 has no New value in bits 3-6.
  EXPECT_EQ(codes(list(vol1, "New")), std::vector<std::string>{"250"});
  const auto& sex = list(vol1, "Sex");
  // The W1 of 632 holds 2 in bits 10-11 (Female) and 2 in bits 21-22 (Limited Coverage).
  EXPECT_EQ(secondColumnText(sex, sex.entries.at(0)), "Female");
  const auto& medicare = list(vol1, "Medicare");
  EXPECT_EQ(secondColumnText(medicare, medicare.entries.at(0)), "Limited Coverage");
  EXPECT_EQ(codes(list(buildColorCodeLists(ColorBook::Icd9Vol3, i9), "New")), std::vector<std::string>{"45.13"});

  const std::string i10 = record(1, "\tV00.01XA\tPedestrian") + record(1, "\tV01\tPedestrian injured");
  // The ICD-10-CM scan reads V01 without a "#".
  EXPECT_EQ(codes(list(buildColorCodeLists(ColorBook::Icd10, i10), "New")),
            (std::vector<std::string>{"V00.01XA", "V01"}));
}

TEST(ColorCodeLists, PickedIcd10VCodesAreMarked) {
  EXPECT_EQ(pickedCodeText(ColorBook::Icd10, "V01.0"), "V01.0#");
  EXPECT_EQ(pickedCodeText(ColorBook::Icd10, "V00.01XA"), "V00.01XA");
  EXPECT_EQ(pickedCodeText(ColorBook::Icd9Vol1, "V01.0"), "V01.0");
}

}  // namespace
}  // namespace kes::display
