/*
 * Writes a small master store with writeMasterStore into a temporary folder, opens a TIndex on the
 * three files it produces, and checks every record type byte for byte against the form the writer
 * is expected to produce. The fixture's SetUp always writes the six sample codes first. Tests that
 * need other contents rewrite the same folder and open a second TIndex on it. Further tests cover
 * negative results, a buffer one byte short, inputs the writer refuses, and stores whose files are
 * missing, listed as damaged by the data manifest, or cut short. Tests that touch the error log
 * point the process state at their own folder and reset it afterwards.
 */
#include "store/t_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "recording_sink.h"
#include "settings/process_state.h"
#include "store/data_manifest.h"
#include "store/medicare_record.h"
#include "store/store_test_bytes.h"
#include "store/writer/master_store_writer.h"
#include "temp_dir.h"

namespace kes::store {
namespace {

using namespace kes::store::test;

// Byte i is fill + i, wrapping at 256, so fill 1 gives 1, 2, …, 144 and fill 9 gives 9, …, 152.
// The two sample DRG records therefore differ at every byte.
std::array<uint8_t, 144> drgRecord(uint8_t fill) {
  std::array<uint8_t, 144> r{};
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(fill + i);
  return r;
}

// Expected stored reference: the year as le16, the two issue bytes, the text length as le16, then
// the text with no NUL. For example, {2012, {3, 0}, "Feb 2012"} gives 2 + 2 + 2 + 8 = 14 bytes.
std::string referenceBytes(const Reference& r) {
  return le16(r.year) + std::string(reinterpret_cast<const char*>(r.issue), 2) + le16(static_cast<int>(r.text.size())) +
         r.text;
}

// Expected DRG block: the 144 record bytes, then the text, NUL-padded to kDrgBlockSize. A nullopt
// text gives the record followed only by zeros.
std::string drgBlock(const std::array<uint8_t, 144>& record, const std::string& text) {
  std::string block(reinterpret_cast<const char*>(record.data()), record.size());
  block += text;
  block.resize(kDrgBlockSize, '\0');
  return block;
}

// Stored texts end with exactly one NUL, so most expected records are the text plus '\0'.
std::string nul(const std::string& s) { return s + '\0'; }

// One code of every code type with every record it can hold.
std::vector<CodeRecords> sampleCodes() {
  // The indices matter: sampleRecords reads descriptions and references back through codes[0] to
  // codes[4], and SetUp expects six codes written.
  std::vector<CodeRecords> codes(6);
  CodeRecords& cpt = codes[0];
  cpt.code = code("99213");
  // Tabs are kept in the stored description, since the expected record is this whole string plus a
  // NUL.
  cpt.description = "Office visit, established\tOffice visit 35\tOffice visit 48";
  // Guideline, lay and parenthetical pieces are stored joined by "\r\n\r\n", as the expected
  // records below show.
  cpt.guidelines = {"First guideline", "Second guideline"};
  cpt.lay = {"", "Lay text"};  // an empty piece inflates to nothing
  cpt.parentheticals = {"(p1)", "(p2)", "(p3)"};
  // Stored as the fixed-size record that parseMedicareRecord builds from this text, not as text.
  cpt.medicare = "A|1\tB|C";
  // Crosscodes are stored as one le16 count per group, then every code in group order. For CPT,
  // six group counts come first, then the count of extraCrosscodes.
  cpt.crosscodes.resize(2);
  cpt.crosscodes[0].groups[0] = {code("99212"), code("99214")};
  cpt.crosscodes[0].groups[5] = {code("250.00")};
  cpt.crosscodes[1].groups[2] = {code("J1234")};
  cpt.extraCrosscodes = {code("E11.9"), code("45.13")};
  cpt.references = {{2011, {1, 2}, "CPT Assistant, Jan 2011"}, {2012, {3, 0}, "Feb 2012"}};
  cpt.policies = {"Policy one", "Policy two, longer"};
  // Every modifier of every list is NUL-terminated, and one more NUL ends the record: "25\0"
  // "59\0" "76\0" "\0".
  cpt.modifiers = {{"25", "59"}, {"76"}};
  cpt.emExample = "An example";

  CodeRecords& hcpcs = codes[1];
  hcpcs.code = code("J1234");
  hcpcs.description = "Injection\tInj 35\tInj 48";
  // A 310-character annotation, which comes back whole.
  hcpcs.annotation = std::string(300, 'a') + "annotation";
  hcpcs.policies = {"Only policy"};
  hcpcs.sectionNotes = {"Note A", "Note B"};
  hcpcs.modifiers = {{"JW"}};
  hcpcs.crosscodes.resize(2);
  hcpcs.crosscodes[0].groups[0] = {code("99213")};
  hcpcs.crosscodes[0].groups[1] = {code("J1235"), code("J1236")};
  hcpcs.crosscodes[1].groups[2] = {code("A0021")};
  hcpcs.medicare = "X";

  CodeRecords& dx = codes[2];
  dx.code = code("250.01");
  dx.description = "Diabetes mellitus\tDM 35\tDM 48";
  // The second DRG has no text, so its block is the record padded with zeros.
  dx.drgs = {{drgRecord(1), "DRG 637 text"}, {drgRecord(9), std::nullopt}};
  dx.references = {{2009, {4, 1}, "Coding Clinic"}};
  dx.annotation = "Dx annotation";
  // Section-note pieces are stored concatenated with no separator, giving "Section note".
  dx.sectionNotes = {"Section", " note"};

  CodeRecords& px = codes[3];
  px.code = code("45.13");
  px.description = "Esophagogastroduodenoscopy";
  px.procCrosscodes = {code("43235"), code("43239")};

  CodeRecords& cm = codes[4];
  cm.code = code("E11.9");
  cm.description = "Type 2 diabetes mellitus without complications";
  // The second list keeps its given order (250.02 before 250.01) in the stored map; it is not
  // sorted.
  cm.icd9Map = std::make_pair(std::vector<PackedCode>{code("250.00")}, std::vector<PackedCode>{code("250.02"), code("250.01")});
  cm.sectionNotes = {"Section note"};
  cm.categoryNotes = {"Category", " note"};
  cm.chapterNotes = {"Chapter note"};
  cm.date = "10/01/2015";

  CodeRecords& bare = codes[5];  // a code with no records at all
  bare.code = code("V10.11");
  return codes;
}

// One expected record: the code text, its record type flag, the bytes the buffer must start with,
// and the size GetRecordSize must report.
struct RecordCase {
  const char* code;
  uint32_t type;
  std::string fetched;  // buffer contents
  int size;             // size asked; -1: fetched.size()
};

// Calls sampleCodes again so descriptions and references match what SetUp wrote.
std::vector<RecordCase> sampleRecords() {
  const auto codes = sampleCodes();
  // Counts 2,0,1,0,0,1 for the six CPT groups, then 2 for the extra crosscodes, then the six codes
  // in that order.
  std::string cptCross = le16(2) + le16(0) + le16(1) + le16(0) + le16(0) + le16(1) + le16(2) +
                         codeBytes({code("99212"), code("99214"), code("250.00"), code("J1234"), code("E11.9"), code("45.13")});
  // HCPCS crosscode records carry three group counts: 1, 2, 1.
  std::string hcpcsCross = le16(1) + le16(2) + le16(1) +
                           codeBytes({code("99213"), code("J1235"), code("J1236"), code("A0021")});
  // One code in the first list and two in the second, each count le16, then the three codes.
  std::string cmMap = le16(1) + le16(2) + codeBytes({code("250.00"), code("250.02"), code("250.01")});
  // Where a size is given it exceeds the fetched bytes. Policies report the sum of (length + 2)
  // plus 1, so "Policy one" and "Policy two, longer" give 33 bytes for 31 written. Notes with two
  // pieces report their total length plus 4 plus 1, so "Note A" and "Note B" give 17 bytes for 13.
  return {
      {"99213", BT_CPT_DESC, nul(*codes[0].description), -1},
      {"99213", BT_CPT_GUIDELINE, nul("First guideline\r\n\r\nSecond guideline"), -1},
      {"99213", BT_CPT_LAY, nul("\r\n\r\nLay text"), -1},
      {"99213", BT_CPT_PARENTHETICAL, nul("(p1)\r\n\r\n(p2)\r\n\r\n(p3)"), -1},
      {"99213", BT_CPT_XCODES, cptCross, -1},
      {"99213", BT_CPT_ASSIST, referenceBytes(codes[0].references[0]) + referenceBytes(codes[0].references[1]), -1},
      {"99213", BT_CPT_POLICY, nul("Policy one") + nul("Policy two, longer") + '\0', 10 + 2 + 18 + 2 + 1},
      {"99213", BT_MODIFIERS, nul("25") + nul("59") + nul("76") + '\0', -1},
      {"99213", BT_CPT_EM_EXAMPLE, nul("An example"), -1},
      {"J1234", BT_HCPCS_DESC, nul(*codes[1].description), -1},
      {"J1234", BT_HCPCS_ANNOTATION, nul(*codes[1].annotation), -1},
      {"J1234", BT_HCPCS_POLICY, nul("Only policy") + '\0', 11 + 2 + 1},
      {"J1234", BT_HCPCS_SECTION_NOTE, nul("Note ANote B"), 6 + 6 + 4 + 1},
      {"J1234", BT_MODIFIERS, nul("JW") + '\0', -1},
      {"J1234", BT_HCPCS_XCODES, hcpcsCross, -1},
      {"250.01", BT_ICD9_DESC, nul(*codes[2].description), -1},
      {"250.01", BT_DRG_XCODES, drgBlock(drgRecord(1), "DRG 637 text") + drgBlock(drgRecord(9), ""), -1},
      {"250.01", BT_ICD9_AHA, referenceBytes(codes[2].references[0]), -1},
      {"250.01", BT_ICD9_ANNOTATION, nul("Dx annotation"), -1},
      {"250.01", BT_ICD9_SECTION_NOTE, nul("Section note"), 7 + 5 + 4 + 1},
      {"45.13", BT_ICD9_DESC, nul("Esophagogastroduodenoscopy"), -1},
      {"45.13", BT_ICD9_PROC_XCODES, codeBytes({code("43235"), code("43239")}), -1},
      {"E11.9", BT_ICD10_DESC, nul(*codes[4].description), -1},
      {"E11.9", BT_ICD10_I9_MAP, cmMap, -1},
      {"E11.9", BT_ICD10_SECTION_NOTE, nul("Section note"), -1},
      {"E11.9", BT_ICD10_CATEGORY_NOTE, nul("Category note"), 8 + 5 + 4 + 1},
      {"E11.9", BT_ICD10_CHAPTER_NOTE, nul("Chapter note"), -1},
      {"E11.9", BT_ICD10_DATE, nul("10/01/2015"), -1},
  };
}

class TIndexTest : public ::testing::Test {
 protected:
  // An ASSERT failure here ends the test before index_ exists, so no test body runs on a
  // half-built store.
  void SetUp() override {
    StoreWriteResult written = writeMasterStore(sampleCodes(), dir_.path());
    ASSERT_TRUE(written.ok) << written.error;
    ASSERT_EQ(written.codes, 6u);
    index_ = std::make_unique<TIndex>(path("mdix_btree.idx").c_str(), path("mdix.idx").c_str(),
                                      path("mdix.dat").c_str());
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  kes::test::TempDir dir_;
  std::unique_ptr<TIndex> index_;
};

// Each record's reported size must match; the buffer is then filled with that many bytes and
// compared.
TEST_F(TIndexTest, EveryRecordTypeRoundTrips) {
  std::map<std::string, uint32_t> flagsOf;
  for (const RecordCase& c : sampleRecords()) {
    SCOPED_TRACE(std::string(c.code) + " type " + std::to_string(c.type));
    int expectedSize = c.size < 0 ? static_cast<int>(c.fetched.size()) : c.size;
    EXPECT_TRUE(index_->HasRecord(code(c.code), c.type));
    ASSERT_EQ(index_->GetRecordSize(code(c.code), c.type), expectedSize);
    // Prefilled with 0x55 so a byte the store fails to write shows up. Only the first
    // fetched.size() bytes are compared, because policy and note sizes overstate the written
    // length.
    std::string buffer(static_cast<size_t>(expectedSize), '\x55');
    ASSERT_EQ(index_->GetRecord(code(c.code), c.type, buffer.data(), expectedSize), expectedSize);
    EXPECT_EQ(buffer.substr(0, c.fetched.size()), c.fetched);
    // Collects the record types seen per code, to check against the B-tree presence flags
    // afterwards.
    flagsOf[c.code] |= c.type;
  }
  // Medicare records are absent from sampleRecords but are written for both codes that carry
  // Medicare text. V10.11 has no records yet must still be found, with flags 0.
  flagsOf["99213"] |= BT_MEDICARE;
  flagsOf["J1234"] |= BT_MEDICARE;
  flagsOf["V10.11"] = 0;
  // The presence flags hold exactly the records written.
  for (const auto& [text, flags] : flagsOf) {
    uint32_t found = 0;
    int32_t entry = -1;
    // Find reports kFound and fills in the code's presence flags.
    ASSERT_EQ(index_->GetBTree().Find(code(text.c_str()), &found, &entry), MasterBTree::kFound) << text;
    EXPECT_EQ(found, flags) << text;
    EXPECT_TRUE(index_->Contains(code(text.c_str())));
  }
}

TEST_F(TIndexTest, MedicareRecordIsTheParsedStoredText) {
  for (const char* text : {"99213", "J1234"}) {
    std::vector<uint8_t> expected(kMedicareRecordSize, 0);
    // text[0] == '9' selects 99213's Medicare text; J1234 gets "X".
    parseMedicareRecord(text[0] == '9' ? "A|1\tB|C" : "X", expected.data());
    // Prefilled with 0xEE so any byte the store leaves unwritten makes the comparison fail.
    std::vector<uint8_t> got(kMedicareRecordSize, 0xEE);
    ASSERT_EQ(index_->GetRecordSize(code(text), BT_MEDICARE), kMedicareRecordSize);
    ASSERT_EQ(index_->GetRecord(code(text), BT_MEDICARE, got.data(), kMedicareRecordSize), kMedicareRecordSize);
    EXPECT_EQ(got, expected) << text;
  }
}

// GetRecordSize and GetRecord must give the same answer. A result of 0 means the record type
// applies to the code but holds nothing: no DRG nodes, or an empty section-note slot.
TEST_F(TIndexTest, NegativeResults) {
  struct Case {
    const char* code;
    uint32_t type;
    int expected;
  };
  const Case cases[] = {
      {"99214", BT_CPT_DESC, STORE_NO_CODE},           // not in the store
      {"99213", 8, STORE_BAD_TYPE},                    // half of the crosscode pair
      {"99213", 128, STORE_BAD_TYPE},
      {"99213", 0, STORE_BAD_TYPE},
      {"99213", 0x80000000u, STORE_BAD_TYPE},
      {"99214", 3, STORE_BAD_TYPE},
      {"V10.11", BT_ICD9_DESC, STORE_NO_RECORD},       // description slot empty
      {"E11.9", BT_CPT_DESC, STORE_NO_RECORD},         // record type of another code type
      {"250.01", BT_ICD10_DESC, STORE_NO_RECORD},
      {"45.13", BT_DRG_XCODES, 0},                     // no DRG nodes
      {"V10.11", BT_ICD9_SECTION_NOTE, 0},             // section-note slot -1
      {"J1234", BT_CPT_EM_EXAMPLE, STORE_NO_RECORD},
      {"99213", BT_HCPCS_SECTION_NOTE, STORE_NO_RECORD},
      {"45.13", BT_MODIFIERS, STORE_NO_RECORD},        // slot 12 holds the procedure crosscodes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " type " + std::to_string(c.type));
    EXPECT_EQ(index_->GetRecordSize(code(c.code), c.type), c.expected);
    // Sixty-four bytes exceed any record these cases could return, so no case fails for lack of
    // room.
    char buffer[64];
    EXPECT_EQ(index_->GetRecord(code(c.code), c.type, buffer, sizeof buffer), c.expected);
  }
  // A code absent from the tree has no record, whichever bits are asked for.
  EXPECT_FALSE(index_->HasRecord(code("99214"), 0xFFFFFFFFu));
  EXPECT_FALSE(index_->Contains(code("99214")));
  // A default-constructed PackedCode is never in the store.
  EXPECT_FALSE(index_->Contains(PackedCode()));
  // A test against 136 or either of its bits sees the crosscodes.
  for (uint32_t mask : {uint32_t{BT_CPT_XCODES}, 8u, 128u}) EXPECT_TRUE(index_->HasRecord(code("99213"), mask));
  // 99213's flags share no bit with the ICD-9 description.
  EXPECT_FALSE(index_->HasRecord(code("99213"), BT_ICD9_DESC));
}

// Overwrites SetUp's files with a single code and opens a second TIndex on them.
TEST_F(TIndexTest, IcdMappingAndNotesWithoutData) {
  CodeRecords plain;
  plain.code = code("A01");
  plain.description = "Typhoid";
  ASSERT_TRUE(writeMasterStore({plain}, dir_.path()).ok);
  TIndex index(path("mdix_btree.idx").c_str(), path("mdix.idx").c_str(), path("mdix.dat").c_str());
  // An absent ICD-10 to ICD-9 map still answers with 4 bytes, le16(0) + le16(0), meaning two empty
  // lists in the cmMap layout.
  EXPECT_EQ(index.GetRecordSize(code("A01"), BT_ICD10_I9_MAP), 4);
  std::string buffer(4, '\x7F');
  EXPECT_EQ(index.GetRecord(code("A01"), BT_ICD10_I9_MAP, buffer.data(), 4), 4);
  EXPECT_EQ(buffer, std::string(4, '\0'));
  // Absent ICD-10 notes give size 0, while an absent date gives STORE_NO_RECORD.
  for (uint32_t type : {BT_ICD10_SECTION_NOTE, BT_ICD10_CHAPTER_NOTE, BT_ICD10_CATEGORY_NOTE})
    EXPECT_EQ(index.GetRecordSize(code("A01"), type), 0) << type;
  EXPECT_EQ(index.GetRecordSize(code("A01"), BT_ICD10_DATE), STORE_NO_RECORD);
}

// With capacity size - 1, every record type fails with STORE_BUFFER_SMALL. Reference records (CPT
// Assistant and AHA) zero the capacity bytes first, leaving only the last byte as 0x55; all other
// types leave the buffer untouched.
TEST_F(TIndexTest, CapacityOneByteShortLeavesBufferAloneOrClearsIt) {
  for (const RecordCase& c : sampleRecords()) {
    SCOPED_TRACE(std::string(c.code) + " type " + std::to_string(c.type));
    int size = index_->GetRecordSize(code(c.code), c.type);
    std::string buffer(static_cast<size_t>(size), '\x55');
    EXPECT_EQ(index_->GetRecord(code(c.code), c.type, buffer.data(), size - 1), STORE_BUFFER_SMALL);
    bool clears = c.type == BT_CPT_ASSIST || c.type == BT_ICD9_AHA;
    std::string expected = clears ? std::string(static_cast<size_t>(size - 1), '\0') + '\x55' : std::string(static_cast<size_t>(size), '\x55');
    EXPECT_EQ(buffer, expected);
  }
}

// A code whose only data is extra crosscodes still gets a crosscode record: twelve zero bytes (six
// empty group counts), then count 1 and the one code.
TEST_F(TIndexTest, ExtraCrosscodesAloneMakeTheCrosscodeRecord) {
  CodeRecords c;
  c.code = code("0001F");
  c.extraCrosscodes = {code("99213")};
  ASSERT_TRUE(writeMasterStore({c}, dir_.path()).ok);
  TIndex index(path("mdix_btree.idx").c_str(), path("mdix.idx").c_str(), path("mdix.dat").c_str());
  ASSERT_TRUE(index.HasRecord(c.code, BT_CPT_XCODES));
  std::string expected = std::string(12, '\0') + le16(1) + codeBytes(code("99213"));
  std::string buffer(expected.size(), '\x55');
  ASSERT_EQ(index.GetRecordSize(c.code, BT_CPT_XCODES), static_cast<int>(expected.size()));
  ASSERT_EQ(index.GetRecord(c.code, BT_CPT_XCODES, buffer.data(), static_cast<int>(buffer.size())),
            static_cast<int>(expected.size()));
  EXPECT_EQ(buffer, expected);
}

// Codes that share order values must stay findable across leaf and interior boundaries: with
// byte 3 zero the product term vanishes, so each b1 gives a run of 256 equal order values.
TEST(MasterStoreWriterTest, ManyCodesWithSharedOrderValues) {
  // 100 × 256 = 25600 codes. Each one's date text is its own index, so every lookup can be checked
  // against the record written for that exact code.
  std::vector<CodeRecords> codes;
  std::map<uint32_t, int> perOrder;
  for (int b1 = 1; b1 <= 100; ++b1)
    for (int b4 = 0; b4 < 256; ++b4) {
      PackedCode c(std::array<uint8_t, 6>{0x9C, static_cast<uint8_t>(b1), 0x41, 0, static_cast<uint8_t>(b4), 7});
      ASSERT_TRUE(c.IsValid());
      CodeRecords r;
      r.code = c;
      r.date = std::to_string(codes.size());
      codes.push_back(r);
      // Counts how many codes map to each order value.
      ++perOrder[c.OrderValue()];
    }
  int shared = 0;
  for (const auto& [order, n] : perOrder) shared += n > 1 ? n : 0;
  // Every one of the 25600 codes shares its order value with at least one other code.
  ASSERT_EQ(shared, 25600);
  kes::test::TempDir dir;
  StoreWriteResult written = writeMasterStore(codes, dir.path());
  ASSERT_TRUE(written.ok) << written.error;
  TIndex index((dir / "mdix_btree.idx").c_str(), (dir / "mdix.idx").c_str(), (dir / "mdix.dat").c_str());
  // The tree must list every code once, in sorted order.
  std::vector<PackedCode> keys = index.GetBTree().Keys();
  ASSERT_EQ(keys.size(), codes.size());
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  for (const CodeRecords& r : codes) {
    char buffer[16];
    // The date comes back NUL-terminated, so a 3-digit index returns 4.
    ASSERT_EQ(index.GetRecord(r.code, BT_ICD10_DATE, buffer, sizeof buffer), static_cast<int>(r.date->size()) + 1);
    ASSERT_EQ(std::string(buffer), *r.date);
  }
}

TEST(MasterStoreWriterTest, RefusesBadInput) {
  CodeRecords valid;
  valid.code = code("99213");
  CodeRecords longText = valid;
  longText.description = std::string(40000, 'x');
  CodeRecords hcpcsGroups;
  hcpcsGroups.code = code("J1234");
  hcpcsGroups.crosscodes.resize(1);
  hcpcsGroups.crosscodes[0].groups[4] = {code("99213")};
  CodeRecords longDrg;
  longDrg.code = code("250.00");
  longDrg.drgs = {{{}, std::string(600, 'd')}};
  // The five inputs, in order: a duplicate code, a default code, a 40000-character description, an
  // HCPCS code with crosscode group 4 filled, and a 600-character DRG text. The writer must refuse
  // each one with an error text.
  const std::vector<std::vector<CodeRecords>> inputs = {
      {valid, valid}, {CodeRecords{}}, {longText}, {hcpcsGroups}, {longDrg}};
  kes::test::TempDir dir;
  for (const auto& input : inputs) {
    StoreWriteResult r = writeMasterStore(input, dir.path());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
  }
  // After five refusals, no tree file exists in the folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "mdix_btree.idx"));
}

TEST(TIndexOpenTest, MissingFilesAreReportedAndLookupsFail) {
  kes::test::TempDir dir;
  // Sends the error log, KesError.log, to this folder.
  kes::initProcessState(dir.path().string());
  kes::test::RecordingSink sink;
  // The tree file fails to open and produces the first message, an errno text under the caption
  // "Create File return". The second message tells the user where the data folder belongs. The log
  // names both the index and data handles.
  TIndex index((dir / "none.idx").c_str(), (dir / "none2.idx").c_str(), (dir / "none3.dat").c_str());
  ASSERT_EQ(sink.shown.size(), 2u);
  EXPECT_EQ(sink.shown[0].text, std::strerror(ENOENT));
  EXPECT_EQ(sink.shown[0].caption, "Create File return");
  EXPECT_EQ(sink.shown[1].text, "Make sure that the DATA sub-directory exists under Codrix's working directory.");
  std::ifstream log(dir / "KesError.log");
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("   TIndex::TIndex() - Invalid Master Index handle!\n"), std::string::npos) << all;
  EXPECT_NE(all.find("   TIndex::TIndex() - Invalid Master Data handle!\n"), std::string::npos) << all;
  EXPECT_FALSE(index.Contains(code("99213")));
  // A store that failed to open answers STORE_NO_CODE for every code.
  EXPECT_EQ(index.GetRecordSize(code("99213"), BT_CPT_DESC), STORE_NO_CODE);

  // A folder in place of the tree file opens but cannot be mapped.
  kes::test::RecordingSink second;
  std::filesystem::create_directories(dir / "folder");
  // The directory opens as a file but its mapping fails, so the only message carries the mapping
  // caption.
  TIndex other((dir / "folder").c_str(), (dir / "none2.idx").c_str(), (dir / "none3.dat").c_str());
  ASSERT_EQ(second.shown.size(), 1u);
  EXPECT_EQ(second.shown[0].caption, "Create File mapping return");
  // Resets the process state so later tests do not log into this folder.
  kes::initProcessState("");
}

// A store whose files are missing or empty is not open; a data folder whose files differ from
// its manifest in size is reported before the store opens.
TEST(TIndexOpenTest, AnIncompleteDataFolderIsReported) {
  kes::test::TempDir dir;
  // With null paths, TIndex finds its files under "data" in the folder given here.
  kes::initProcessState(dir.path().string());
  const std::filesystem::path data = dir / "data";
  std::filesystem::create_directories(data);
  ASSERT_TRUE(writeMasterStore(sampleCodes(), data).ok);
  std::string error;
  // The manifest records the intact folder, so changes made after this are reported by file.
  ASSERT_TRUE(writeDataManifest(data / kDataManifestName, *describeFolder(data, error)));
  // Kept so each case can restore mdix.dat before applying its damage.
  const std::string master = kes::test::TempDir::read(data / "mdix.dat");
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string listed;  // in the message and the log
  } cases[] = {
      {"intact", [] {}, ""},
      {"empty", [&] { dir.write("data/mdix.dat", ""); },
       "mdix.dat: 0 bytes, expected " + std::to_string(master.size())},
      {"missing", [&] { std::filesystem::remove(data / "mdix.dat"); }, "mdix.dat: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("data/mdix.dat", master);
    // Removing the log means each case checks only its own entries.
    std::filesystem::remove(dir / "KesError.log");
    c.damage();
    kes::test::RecordingSink sink;
    TIndex index(nullptr, nullptr, nullptr);
    const bool intact = c.listed.empty();
    EXPECT_EQ(index.IsOpen(), intact);
    EXPECT_EQ(index.DataFolderIntact(), intact);
    // Only an intact folder answers the lookup with a positive size.
    EXPECT_EQ(index.GetRecordSize(code("99213"), BT_CPT_DESC) > 0, intact);
    if (intact) {
      EXPECT_TRUE(sink.shown.empty());
      continue;
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    // The message lists each damaged file on its own indented line.
    EXPECT_NE(sink.shown[0].text.find("is damaged or incomplete:\n\n    " + c.listed + "\n"),
              std::string::npos)
        << sink.shown[0].text;
    EXPECT_EQ(sink.shown[0].icon, kes::Icon::Error);
    std::string log = kes::test::TempDir::read(dir / "KesError.log");
    EXPECT_NE(log.find("   TIndex::TIndex() - Damaged data file - " + (data / c.listed).string()),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("   TIndex::TIndex() - Invalid Master Data handle!\n"), std::string::npos);
  }
  kes::initProcessState("");
}

// Cutting any of the three files short gives negative results, never a read past the end.
TEST(TIndexDamageTest, TruncatedFilesGiveNegativeResults) {
  kes::test::TempDir dir;
  kes::initProcessState(dir.path().string());  // the error log goes there
  ASSERT_TRUE(writeMasterStore(sampleCodes(), dir.path()).ok);
  const char* names[] = {"mdix_btree.idx", "mdix.idx", "mdix.dat"};
  std::map<std::string, std::string> original;
  for (const char* n : names) original[n] = kes::test::TempDir::read(dir / n);
  for (const char* n : names) {
    // 0.0 empties the file; the other fractions cut it at various depths.
    for (double keep : {0.0, 0.001, 0.3, 0.7, 0.999}) {
      SCOPED_TRACE(std::string(n) + " kept " + std::to_string(keep));
      // Restores all three files, then cuts one short, so exactly one file is damaged at a time.
      for (const char* m : names) dir.write(m, original[m]);
      dir.write(n, original[n].substr(0, static_cast<size_t>(original[n].size() * keep)));
      kes::test::RecordingSink sink;
      TIndex index((dir / names[0]).c_str(), (dir / names[1]).c_str(), (dir / names[2]).c_str());
      int failures = 0;
      for (const RecordCase& c : sampleRecords()) {
        int size = index.GetRecordSize(code(c.code), c.type);
        if (size < 0) {
          ++failures;
          continue;
        }
        // The buffer has one spare byte, but GetRecord is given only the reported size as
        // capacity.
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        int got = index.GetRecord(code(c.code), c.type, buffer.data(), size);
        if (got < 0) ++failures;
      }
      // When less than half of a file survives, at least one lookup must fail. Longer remnants may
      // still serve every sample record.
      if (keep < 0.5) {
        EXPECT_GT(failures, 0);
      }
    }
  }
  kes::initProcessState("");
}

}  // namespace
}  // namespace kes::store
