/*
 * Tests RecordReader against small index and data files built in memory, with one index entry
 * whose 19 four-byte slots all start at -1. Each test writes chosen slots with offsets of records
 * appended to the data file, or of chain nodes appended to the index after its first 76 bytes. It
 * then compares size() and fetch() with hand-counted results. The fetch helper sizes first and
 * passes exactly that capacity, as TIndex::GetRecord does. The damage table checks that broken
 * offsets, lengths, counts and loops each end in STORE_NO_RECORD.
 */
#include "store/record_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "codes/code_types.h"
#include "store/record_types.h"
#include "store/store_test_bytes.h"

namespace kes::store {
namespace {

using test::le16;
using test::le32;

// Builds one compressed record as the reader expects it: the plain length, then the packed length,
// both little-endian, then a level-9 zlib stream starting at byte 8.
std::string compressed(const std::string& text) {
  // compressBound is the worst-case size; compress2 lowers n to the bytes actually written, and
  // the resize trims to that.
  uLongf n = compressBound(text.size());
  std::string packed(n, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
  packed.resize(n);
  return le32(static_cast<int64_t>(text.size())) + le32(static_cast<int64_t>(n)) + packed;
}

// Hand-made index and data files with one index entry at offset 0.
struct Files {
  // 76 bytes of 0xFF make 19 slots that each read as -1, so every record starts absent. Index
  // nodes added later therefore begin at offset 76.
  std::string index = std::string(76, '\xFF');  // every slot -1
  std::string data;

  void slot(int at, int64_t v) { index.replace(static_cast<size_t>(at), 4, le32(v)); }
  // Returns the offset where the bytes were placed, ready to store in a slot or a chain node.
  int64_t addData(const std::string& bytes) {
    data += bytes;
    return static_cast<int64_t>(data.size() - bytes.size());
  }
  int64_t addIndex(const std::string& bytes) {
    index += bytes;
    return static_cast<int64_t>(index.size() - bytes.size());
  }
  RecordReader reader() const {
    return RecordReader(ByteView{reinterpret_cast<const uint8_t*>(index.data()), index.size()},
                        ByteView{reinterpret_cast<const uint8_t*>(data.data()), data.size()});
  }
};

// Fills the buffer with 0x55 so any byte fetch() leaves unwritten shows up in the comparison. It
// gives the negative size and an empty string when sizing fails.
std::string fetch(const Files& f, uint32_t codeType, uint32_t type, int* result) {
  RecordReader r = f.reader();
  int size = r.size(codeType, 0, type);
  if (size < 0) {
    *result = size;
    return {};
  }
  std::string buffer(static_cast<size_t>(size), '\x55');
  *result = r.fetch(codeType, 0, type, reinterpret_cast<uint8_t*>(buffer.data()), size);
  return buffer;
}

// Guideline chain of three pieces of 10, 20 and 30 characters.
Files threePieceChain() {
  // Slot 4 holds the first piece's data offset directly; slot 8 holds the index offset of the next
  // chain node. Each node is a piece offset and the next node's offset, ending at -1. node2 lands
  // at 76 and node1 at 84.
  Files f;
  int64_t p0 = f.addData(compressed(std::string(10, 'a')));
  int64_t p1 = f.addData(compressed(std::string(20, 'b')));
  int64_t p2 = f.addData(compressed(std::string(30, 'c')));
  f.slot(4, p0);
  int64_t node2 = f.addIndex(le32(p2) + le32(-1));
  int64_t node1 = f.addIndex(le32(p1) + le32(node2));
  f.slot(8, node1);
  return f;
}

TEST(RecordReaderTest, ThreeCompressedPiecesJoin) {
  Files f = threePieceChain();
  // 69 = 10 + 20 + 30 characters, plus two "\r\n\r\n" separators (8), plus one closing NUL.
  EXPECT_EQ(f.reader().size(CT_CPT, 0, BT_CPT_GUIDELINE), 69);
  int result = 0;
  std::string text = fetch(f, CT_CPT, BT_CPT_GUIDELINE, &result);
  EXPECT_EQ(result, 69);
  EXPECT_EQ(text, std::string(10, 'a') + "\r\n\r\n" + std::string(20, 'b') + "\r\n\r\n" + std::string(30, 'c') + '\0');
}

TEST(RecordReaderTest, DrgChainOfTwoNodesSecondWithoutText) {
  Files f;
  // Slot 0 holds the first DRG record, slot 4 its length-prefixed text, and slot 8 a node of
  // record offset, text offset and next node.
  std::string first(144, '\x11'), second(144, '\x22');
  f.slot(0, f.addData(first));
  f.slot(4, f.addData(le16(7) + "DRG one"));
  int64_t secondAt = f.addData(second);
  f.slot(8, f.addIndex(le32(secondAt) + le32(-1) + le32(-1)));
  int result = 0;
  std::string blocks = fetch(f, CT_ICD9_VOL12, BT_DRG_XCODES, &result);
  // Two blocks of kDrgBlockSize: 2 × 744 = 1488.
  ASSERT_EQ(result, 1488);
  // The first block is the 144-byte record plus 7 text bytes, zero-filled to 744 (593 zeros). The
  // second node's text offset is -1, so its block is the record plus 600 zeros.
  std::string expected = first + "DRG one" + std::string(744 - 151, '\0') + second + std::string(600, '\0');
  EXPECT_EQ(blocks, expected);
}

// Damage in any file gives -1 for the record and never a read outside the files.
TEST(RecordReaderTest, DamagedRecordsGiveMinusOne) {
  struct Case {
    const char* name;
    uint32_t codeType, type;
    std::function<Files()> files;
  };
  const Case cases[] = {
      {"chain node pointing at itself", CT_CPT, BT_CPT_GUIDELINE, [] {
         Files f = threePieceChain();
         // Byte 80 is the next-node field of node2 at 76; pointing it at 76 makes a loop that has
         // to be detected rather than followed forever.
         f.index.replace(76 + 4, 4, le32(76));
         return f;
       }},
      {"chain node past the index end", CT_CPT, BT_CPT_GUIDELINE, [] {
         Files f = threePieceChain();
         // The chain node starts 4 bytes before the index end, so its 8 bytes cannot fit.
         f.slot(8, static_cast<int64_t>(f.index.size()) - 4);
         return f;
       }},
      {"piece past the data end", CT_CPT, BT_CPT_LAY, [] {
         Files f = threePieceChain();
         // The piece starts 6 bytes before the data end, too short for its two 4-byte length
         // fields.
         f.slot(12, static_cast<int64_t>(f.data.size()) - 6);
         return f;
       }},
      {"corrupt zlib stream", CT_HCPCS, BT_HCPCS_ANNOTATION, [] {
         Files f;
         std::string rec = compressed(std::string(200, 'x') + "tail");
         // Bytes 10 and 12 lie in the zlib stream past its two-byte header, so the lengths stay
         // plausible and only inflation fails.
         rec[10] = static_cast<char>(rec[10] ^ 0x5A);
         rec[12] = static_cast<char>(rec[12] ^ 0x5A);
         f.slot(4, f.addData(rec));
         return f;
       }},
      {"plain length larger than the stream", CT_HCPCS, BT_HCPCS_ANNOTATION, [] {
         Files f;
         std::string rec = compressed("short");
         // Claims 50 plain bytes where the stream inflates to 5.
         rec.replace(0, 4, le32(50));
         f.slot(4, f.addData(rec));
         return f;
       }},
      {"packed length past the data end", CT_HCPCS, BT_HCPCS_ANNOTATION, [] {
         Files f;
         std::string rec = compressed("short");
         rec.replace(4, 4, le32(1000));
         f.slot(4, f.addData(rec));
         return f;
       }},
      {"short text longer than the data", CT_ICD10CM, BT_ICD10_DESC, [] {
         Files f;
         // Length 40 with only 10 bytes following.
         f.slot(24, f.addData(le16(40) + "only ten.."));
         return f;
       }},
      {"negative short-text length", CT_ICD10CM, BT_ICD10_DESC, [] {
         Files f;
         f.slot(24, f.addData(le16(-2) + "xx"));
         return f;
       }},
      {"offset list count past the index end", CT_HCPCS, BT_HCPCS_POLICY, [] {
         Files f;
         // A count of 30 offsets followed by only one 4-byte offset before the index ends.
         f.slot(8, f.addIndex(le16(30) + le32(0)));
         f.addData(compressed("policy"));
         return f;
       }},
      {"DRG node pointing at itself", CT_ICD9_VOL12, BT_DRG_XCODES, [] {
         Files f;
         f.slot(0, f.addData(std::string(144, '\0')));
         f.slot(8, 76);
         // The node at 76 names itself as its next node.
         f.addIndex(le32(0) + le32(-1) + le32(76));
         return f;
       }},
      {"DRG record past the data end", CT_ICD9_VOL12, BT_DRG_XCODES, [] {
         Files f;
         // 100 bytes, fewer than the 144 of kDrgRecordSize.
         f.slot(0, f.addData(std::string(100, '\0')));
         return f;
       }},
      {"code list past the data end", CT_ICD9_VOL3, BT_ICD9_PROC_XCODES, [] {
         Files f;
         // A count of 3 followed by only 12 bytes.
         f.slot(12, f.addData(le16(3) + std::string(12, '\1')));
         return f;
       }},
      {"negative crosscode group count", CT_CPT, BT_CPT_XCODES, [] {
         Files f;
         // The second group count is -1.
         f.slot(28, f.addData(le16(1) + le16(-1) + le16(0) + le16(0) + le16(0) + le16(0) + std::string(6, '\1')));
         return f;
       }},
      {"string list entry past the data end", CT_CPT, BT_MODIFIERS, [] {
         Files f;
         // The second string entry offset, 5000, lies far past the data end.
         f.slot(44, f.addData(le16(2) + le32(0) + le32(5000)));
         return f;
       }},
      {"reference text past the data end", CT_ICD9_VOL12, BT_ICD9_AHA, [] {
         Files f;
         // The text length field is 90, but only "abc" follows.
         f.slot(16, f.addData(le16(2010) + "\1\2" + le16(90) + "abc"));
         return f;
       }},
  };
  for (const Case& c : cases) {
    int result = 0;
    // The temporary Files lives until the end of this statement, so the reader's views stay valid
    // through fetch.
    fetch(c.files(), c.codeType, c.type, &result);
    EXPECT_EQ(result, STORE_NO_RECORD) << c.name;
  }
}

// An entry whose slots lie past the end of the index file has no records.
TEST(RecordReaderTest, EntryAtTheIndexEnd) {
  Files f;
  RecordReader r = f.reader();
  // Entries 70 and 1 << 30 put slots past the 76-byte index; -4 is a negative entry.
  EXPECT_EQ(r.size(CT_CPT, 70, BT_CPT_EM_EXAMPLE), STORE_NO_RECORD);
  EXPECT_EQ(r.size(CT_CPT, 1 << 30, BT_CPT_DESC), STORE_NO_RECORD);
  EXPECT_EQ(r.size(CT_ICD10CM, 60, BT_ICD10_SECTION_NOTE), STORE_NO_RECORD);
  EXPECT_EQ(r.size(CT_CPT, -4, BT_CPT_DESC), STORE_NO_RECORD);
}

}  // namespace
}  // namespace kes::store
