/*
 * Tests the crosscode decoders, the sorting into groups and the pages built from stored records.
 * Records are written through the WorldTest fixture; the block test builds raw bytes itself to
 * check how counts that do not fit are handled. Errors are read back from the log file in the
 * fixture's directory and from the recording message sink.
 */
#include <gtest/gtest.h>

#include "edits/crosscodes.h"
#include "edits/testing/world_test.h"
#include "recording_sink.h"
#include "temp_dir.h"

namespace {

using kes::edits::testing::code;
using kes::edits::testing::described;

// Texts make group contents comparable in one assertion.
std::vector<std::string> texts(const std::vector<PackedCode>& codes) {
  std::vector<std::string> out;
  for (const auto& c : codes) out.push_back(c.ToText());
  return out;
}

std::vector<std::string> captions(const std::vector<kes::edits::CrosscodePage>& pages) {
  std::vector<std::string> out;
  for (const auto& p : pages) out.push_back(p.caption);
  return out;
}

using CrosscodeTest = kes::edits::testing::WorldTest;

// Only groups 0 and 6 hold codes, so only their two pages appear; the extra codes land in the
// anesthesia group.
TEST_F(CrosscodeTest, CptPagesForTheNonEmptyGroupsInGroupOrder) {
  auto cpt = described("99201", "Office visit");
  cpt.crosscodes.resize(1);
  cpt.crosscodes[0].groups[0] = {code("V10.3"), code("250.00"), code("174.9")};
  cpt.extraCrosscodes = {code("00102"), code("00100")};
  world.writeStore({cpt, described("250.00", "Diabetes"), described("00100", "Anesthesia head")});
  auto pages = kes::edits::cptCrosscodePages(code("99201"));
  EXPECT_EQ(captions(pages), (std::vector<std::string>{"ICD-9 Vol. 1", "Anesthesia Codes"}));
  // Sorted by text ignoring case: V codes after the codes that begin with a digit.
  ASSERT_EQ(pages[0].lines.size(), 3u);
  // 174.9 is not in the store, so its line carries the placeholder description.
  EXPECT_EQ(pages[0].lines[0].text, "174.9 <No description available>");
  EXPECT_EQ(pages[0].lines[1].text, "250.00 Diabetes");
  EXPECT_EQ(pages[0].lines[2].code, code("V10.3"));
  // 00102 is listed first but sorts after 00100.
  EXPECT_EQ(pages[1].lines[0].text, "00100 Anesthesia head");
}

TEST_F(CrosscodeTest, HcpcsPagesAndTheVol3ListInStoredOrder) {
  auto hcpcs = described("J1100", "Injection");
  hcpcs.crosscodes.resize(1);
  hcpcs.crosscodes[0].groups[2] = {code("99499"), code("99201")};
  hcpcs.crosscodes[0].groups[1] = {code("45.13")};
  auto proc = described("45.13", "Endoscopy");
  proc.procCrosscodes = {code("99499"), code("43235"), code("99201")};
  world.writeStore({hcpcs, proc});
  auto pages = kes::edits::hcpcsCrosscodePages(code("J1100"));
  EXPECT_EQ(captions(pages), (std::vector<std::string>{"ICD-9 Vol. 3", "CPT"}));
  // The CPT group is sorted, so 99201 comes before the stored-first 99499.
  EXPECT_EQ(pages[1].lines[0].code, code("99201"));
  auto vol3 = kes::edits::icd9ProcCrosscodePage(code("45.13"));
  EXPECT_EQ(vol3.caption, "CPT Codes");
  ASSERT_EQ(vol3.lines.size(), 3u);
  EXPECT_EQ(vol3.lines[0].code, code("99499"));
  // The Vol 3 list keeps stored order, with 99499 first.
  EXPECT_EQ(vol3.lines[2].code, code("99201"));
  // J1100 has no CPT crosscode record, so it gets no pages.
  EXPECT_TRUE(kes::edits::cptCrosscodePages(code("J1100")).empty());
}

TEST_F(CrosscodeTest, CodesGoToTheGroupOfTheirBookAndStrangersAreDropped) {
  kes::edits::CodeGroups<kes::edits::kCptGroups> stored;
  // A lab code filed with the diagnoses, a surgery code, an ICD-10-CM code.
  stored[0] = {code("80053"), code("250.00"), code("11000"), code("E11.9#")};
  stored[5] = {code("99499"), code("99201")};
  auto sorted = kes::edits::sortCptCrosscodes(stored);
  // 80053 leaves group 0 for the lab group, and surgery code 11000 is dropped without a log entry.
  EXPECT_EQ(texts(sorted[0]), std::vector<std::string>{"250.00"});
  EXPECT_EQ(texts(sorted[4]), std::vector<std::string>{"80053"});
  EXPECT_EQ(texts(sorted[5]), (std::vector<std::string>{"99201", "99499"}));
  EXPECT_NE(kes::test::TempDir::read(dir / "KesError.log")
                .find("CptXCodesSheet::SortXCodes() - Invalid code type specified for code - E11.9"),
            std::string::npos);

  kes::edits::CodeGroups<kes::edits::kHcpcsGroups> hcpcs;
  hcpcs[0] = {code("J1100"), code("250.00"), code("E11.9#")};
  auto sortedHcpcs = kes::edits::sortHcpcsCrosscodes(hcpcs);
  EXPECT_EQ(texts(sortedHcpcs[0]), std::vector<std::string>{"250.00"});
  // J1100 and E11.9# are both types the HCPCS sort does not take, hence two messages.
  EXPECT_EQ(sink.texts(), std::vector<std::string>(2, "HcpcXCodeSheet::SortXCodes() - Invalid Code Type."));
}

TEST(CrosscodeBlocks, CountsThatDoNotFitTheBlockGiveNoGroups) {
  auto block = [](std::vector<int> counts, size_t codes) {
    std::string b;
    // Counts are written low byte first, then `codes` copies of one packed code.
    for (int c : counts) b += char(c & 0xFF), b += char((c >> 8) & 0xFF);
    for (size_t i = 0; i < codes; ++i) b.append(reinterpret_cast<const char*>(code("99201").data()), 6);
    return b;
  };
  // Counts total 3 and three codes follow, so the anesthesia group gets its one code.
  EXPECT_EQ(kes::edits::decodeCptCrosscodes(block({0, 0, 0, 0, 0, 2, 1}, 3))[6].size(), 1u);
  // Three codes are needed but only two are present, so every group is empty.
  EXPECT_TRUE(kes::edits::decodeCptCrosscodes(block({0, 0, 0, 0, 0, 2, 1}, 2))[5].empty());
  // A negative count voids the whole block even though the codes are present.
  EXPECT_TRUE(kes::edits::decodeCptCrosscodes(block({-1, 0, 0, 0, 0, 2, 0}, 2))[5].empty());
  // With only two counts written, the third is read from the code's bytes and the groups come back
  // empty.
  EXPECT_TRUE(kes::edits::decodeHcpcsCrosscodes(block({1, 0}, 1))[0].empty());
  EXPECT_EQ(kes::edits::decodeHcpcsCrosscodes(block({1, 0, 1}, 2))[2].size(), 1u);
  // 13 bytes hold two whole six-byte codes and one spare byte.
  EXPECT_EQ(kes::edits::decodeCodeList(std::string(13, '\0')).size(), 2u);
}

}  // namespace
