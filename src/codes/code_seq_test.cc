/*
 * Tests CodeSeq against sequence files built in a temporary folder. It checks the lookup order
 * between the two lists. It also checks that missing, empty or damaged files load as empty lists
 * with one message per list, while the other list keeps answering.
 */
#include "codes/code_seq.h"

#include <gtest/gtest.h>

#include <cstring>

#include "recording_sink.h"
#include "temp_dir.h"

namespace {

using kes::test::RecordingSink;
using kes::test::TempDir;

// The count is written as given, independent of the rows, so damaged cases can state a count the
// rows do not fill. Codes are cut to 8 bytes and NUL-padded, and sequences are written
// little-endian.
std::string sequenceFile(int16_t count, const std::vector<std::pair<std::string, uint32_t>>& rows) {
  std::string bytes(2, '\0');
  bytes[0] = char(count & 0xFF);
  bytes[1] = char((count >> 8) & 0xFF);
  for (const auto& [code, seq] : rows) {
    char record[12] = {};
    std::memcpy(record, code.data(), std::min<size_t>(code.size(), 8));
    for (int i = 0; i < 4; ++i) record[8 + i] = char((seq >> (8 * i)) & 0xFF);
    bytes.append(record, 12);
  }
  return bytes;
}

TEST(CodeSeqTest, FindsBySequenceThenByCodeWithTheSameLetter) {
  TempDir dir;
  auto bySeq = dir.write("seq.idx", sequenceFile(3, {{"99213", 500}, {"0001F", 0}, {"0101T", 900}}));
  auto byCode = dir.write("code.idx", sequenceFile(4, {{"0001F", 10}, {"0003F", 11}, {"0101T", 900},
                                                       {"99213", 500}}));
  RecordingSink sink;
  CodeSeq seq(bySeq.string(), byCode.string());
  // Both files load, so no message is recorded.
  EXPECT_TRUE(sink.shown.empty());
  struct Case {
    const char* text;
    uint32_t expected;
  } cases[] = {
      {"99213", 500},  // found by sequence
      {"0101T", 900},
      {"0001F", 10},   // by sequence with number 0: the by-code list decides
      {"0002F", 11},   // the next code with the letter F
      {"0102T", 0},    // no later code with the letter T
      {"99999", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(seq.GetSequence(c.text), c.expected);
  }
}

TEST(CodeSeqTest, MissingEmptyOrDamagedFilesGiveEmptyLists) {
  TempDir dir;
  auto good = dir.write("good.idx", sequenceFile(1, {{"99213", 5}}));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"zero", sequenceFile(0, {})},
      {"negative", sequenceFile(-3, {{"99213", 5}})},
      {"truncated", sequenceFile(2, {{"99213", 5}})},
      {"tiny", std::string(1, '\x01')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bad = dir.write(c.name, c.bytes);
    RecordingSink sink;
    CodeSeq bySeqBad(bad.string(), good.string());
    CodeSeq byCodeBad(good.string(), bad.string());
    // Each construction shows one message: first bySeqBad for its by-sequence list, then byCodeBad
    // for its by-code list.
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{
                                "No Code-Sequence list (by Seq_Id) to load ; CodeSeq::CodeSeq()",
                                "No Code-Sequence list (by Code) to load ; CodeSeq::CodeSeq()"}));
    EXPECT_TRUE(bySeqBad.bySequence().empty());
    // With the by-sequence list empty, the lookup goes straight to the by-code record 99213, whose
    // text and letter match, giving 5.
    EXPECT_EQ(bySeqBad.GetSequence("99213"), 5u);  // the other list still answers
    EXPECT_TRUE(byCodeBad.byCode().empty());
  }
  RecordingSink sink;
  // Neither file exists, so both messages are shown and every lookup gives 0.
  CodeSeq none((dir / "no1").string(), (dir / "no2").string());
  EXPECT_EQ(sink.shown.size(), 2u);
  EXPECT_EQ(none.GetSequence("99213"), 0u);
}

}  // namespace
