/*
 * Exercises TabularFileSet against small tabular sets that writeTabularSet writes into a temporary
 * directory: an ICD-9 set, a CPT/HCPCS set, and per-test sets for book order, size limits,
 * truncation and writer refusals. The fixture also writes both code-sequence index files and
 * installs them as g_codeSeq for each test, because CPT sections and headings are matched by
 * sequence number. Each test selects codes and compares the header lines, listing lines and flag
 * words read back against the written records, including the headings and lines the reader
 * inserts, drops or rewrites. The last test drives the same sets through TIndex after
 * initProcessState points it at the directory.
 */
#include "store/tabular_file_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "codes/code_seq.h"
#include "recording_sink.h"
#include "settings/process_state.h"
#include "store/store_test_bytes.h"
#include "store/t_index.h"
#include "store/writer/master_store_writer.h"
#include "store/writer/tabular_writer.h"
#include "temp_dir.h"

namespace kes::store {
namespace {

const std::string H = "\x80";  // heading-line byte of "Includes:"/"Excludes:"

TextRecord text(std::string s, uint32_t w1 = 0, uint32_t w2 = 0) { return {w1, w2, std::move(s)}; }

// Writes w2 as w1 + 1000 so that flagWords can check both words of a record stay paired; `seq` is
// the book sequence, left at 0 for ICD lines.
ListingLine line(const char* code, uint8_t kind, std::string s, uint32_t w1 = 0, int32_t seq = 0) {
  return {code, kind, text(std::move(s), w1, w1 + 1000), seq};
}

// ICD-9-CM: numeric sections, then V codes, then E codes (book order, not byte order).
TabularSet icd9Set() {
  TabularSet set;
  // Each section is a code range with its header text records; the two integers are 0 here, while
  // in chSet they bound the sequence numbers that CPT lookups match.
  set.sections = {
      {"010", "139", 0, 0, {text("\x80\xFF\tINFECTIOUS DISEASES")}},
      {"240", "279", 0, 0,
       {text("\x80\xFF\tENDOCRINE DISEASES"), text("\xC0\xFF\t\tOther endocrine glands"),
        text("\xF0\x10 section note"), text("\xD0\xFF\t\tincludes text"), text("\xE0\xFF\t\texcludes text"),
        text("\xD0\xFF\t\tincludes again"), text("\x80\xFF\tNEXT BLOCK")}},
      {"V01", "V91", 0, 0, {text("\x80\xFF\tV CODES")}},
      {"E800", "E807", 0, 0, {text("\x80\xFF\tE CODES")}},
      // E-code sections that share their first three characters.
      {"E840", "E845", 0, 0, {text("\x80\xFF\tAIR AND SPACE TRANSPORT")}},
      {"E846", "E848", 0, 0, {text("\x80\xFF\tVEHICLES NOT ELSEWHERE CLASSIFIABLE")}},
      {"/00", "/05", 0, 0, {text("\x80\xFF\tPROCEDURES")}},
  };
  // Headings are keyed by the normalised code ("250.", "/01."); the 250 heading mixes line kinds
  // to exercise inserted Includes:/Excludes: headings and dropped kinds, and the E800 heading
  // holds a stray E801 line that the reader must skip.
  set.headings = {
      {"010.", 0, {line("010", 1, "\t010\tPrimary tuberculous infection")}},
      {"250.", 0,
       {line("250", 1, "\x80\t250\tDiabetes mellitus", 1), line("250", 2, "\tIncludes A", 2),
        line("250", 2, "\tIncludes B", 3), line("250", 2, "\tIncludes C", 4),
        line("250", 5, "\tside note without bracket", 5), line("250", 0, "kind zero", 6),
        line("250", 8, "kind eight", 7), line("250", 3, "\tExcludes A", 8), line("250", 2, "\tIncludes D", 9),
        line("250.0", 1, "\x90\t\t250.0\tWithout complication", 10), line("250.0", 5, "\t[0-3]", 11),
        line("250.0", 6, "[\t0-3]", 12)}},
      {"251.", 0, {line("251", 1, "\t251\tOther disorders", 13)}},
      {"V10.", 0, {line("V10", 1, "\tV10\tPersonal history")}},
      {"E800", 0,
       {line("E800", 1, "\tE800\tRailway accident", 20), line("E801", 1, "\tE801\tNot this category", 21),
        line("E800.0", 1, "\t\tE800.0\tCollision", 22)}},
      {"E810", 0, {line("E810", 1, "\tE810\tMotor vehicle", 23)}},
      {"E845", 0, {line("E845", 1, "\tE845\tSpacecraft", 24)}},
      {"E846", 0, {line("E846", 1, "\tE846\tPowered vehicles within premises", 25)}},
      {"/01.", 0, {line("/01", 1, "\t01\tIncision of skull", 30), line("/01.2", 1, "\t\t01.2\tCraniotomy", 31)}},
      {"/02.", 0, {line("/02", 1, "\t02\tOther operations on skull", 32)}},
  };
  return set;
}

// CPT sections matched by sequence number, then HCPCS by text.
TabularSet chSet() {
  TabularSet set;
  // The 0001F section's sequence span 150-160 lies inside the 99201 section's 100-200, so for
  // 0001F (sequence 155) the trailing letter has to decide between them.
  set.sections = {
      {"00100", "01999", 1, 50, {text("\x80\xFF\tAnesthesia")}},
      {"99201", "99499", 100, 200, {text("\x81\x05\tEvaluation and Management")}},
      {"0001F", "0015F", 150, 160, {text("\x80\xFF\tCategory II")}},
      {"A0021", "A0999", 0, 0, {text("\x80\xFF\tTransportation")}},
      {"T1000", "T5999", 0, 0, {text("\x80\xFF\tNational T codes")}},
  };
  // Heading 99201 holds a stray 0003F line whose sequence 156 is inside its section's span, yet it
  // is expected to be left out; heading A0021 holds B4034, which lies past its section's last code
  // A0999.
  set.headings = {
      {"00100", 1, {line("00100", 1, "\x80\t00100\tAnesthesia salivary", 1, 1)}},
      {"99201", 100,
       {line("99201", 1, "\x80\t99201\tOffice new", 2, 100), line("0003F", 1, "\x80\t0003F\tStray", 3, 156)}},
      {"99211", 110,
       {line("99211", 1, "\x80\t99211\tOffice established", 4, 110),
        line("99213", 1, "\x80\t99213\tOffice established 3", 5, 112)}},
      {"0001F", 155,
       {line("0001F", 1, "\x80\t0001F\tHeart failure", 6, 155), line("0005F", 1, "\x80\t0005F\tOsteo", 7, 157)}},
      {"A0021", 0,
       {line("A0021", 1, "\x80\tA0021\tAmbulance", 8), line("A0425", 1, "\x80\tA0425\tMileage", 9),
        line("B4034", 1, "\x80\tB4034\tEnteral", 10)}},
      {"T1000", 0, {line("T1000", 1, "\x80\tT1000\tNursing", 11)}},
  };
  return set;
}

// Lays out a sequence index as a le16 record count, then per record the code NUL-padded to 8 bytes
// and a le32 sequence; 11 records give 2 + 11 * 12 = 134 bytes.
std::string sequenceFile(const std::vector<std::pair<const char*, uint32_t>>& records) {
  std::string bytes = test::le16(static_cast<int>(records.size()));
  for (const auto& [code, seq] : records) {
    std::string field(code);
    field.resize(8, '\0');
    bytes += field + test::le32(seq);
  }
  return bytes;
}

class TabularTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "data");
    ASSERT_TRUE(writeTabularSet(icd9Set(), dir_ / "data/i9_tabular").ok);
    ASSERT_TRUE(writeTabularSet(chSet(), dir_ / "data/ch_tabular").ok);
    std::vector<std::pair<const char*, uint32_t>> seq = {
        {"00100", 1},   {"01999", 40},  {"99201", 100}, {"99211", 110}, {"99212", 111}, {"99213", 112},
        {"99499", 190}, {"0001F", 155}, {"0003F", 156}, {"0005F", 157}, {"0015F", 160}};
    auto bySeq = dir_.write("data/code_seq.idx", sequenceFile(seq));
    // code_seq.idx keeps the records in sequence order, and code_seq_bycode.idx holds the same
    // records sorted by code text.
    std::sort(seq.begin(), seq.end(), [](auto& a, auto& b) { return std::string(a.first) < b.first; });
    auto byCode = dir_.write("data/code_seq_bycode.idx", sequenceFile(seq));
    codeSeq_ = std::make_unique<CodeSeq>(bySeq.string(), byCode.string());
    // Saves the previous global so that TearDown can restore it, because after the fixture is
    // destroyed g_codeSeq would otherwise point into this fixture's freed CodeSeq.
    previous_ = g_codeSeq;
    g_codeSeq = codeSeq_.get();
  }
  void TearDown() override { g_codeSeq = previous_; }

  TabularFileSet open(const char* name, int keyLength) const {
    // For "i9" this gives data/i9_tabular.sdx, data/i9_tabular_range.idx, data/i9_tabular.idx and
    // data/i9_tabular.dat, the names SetUp wrote.
    std::string base = (dir_ / "data" / name).string() + "_tabular";
    return TabularFileSet(base + ".sdx", base + "_range.idx", base + ".idx", base + ".dat", keyLength);
  }
  static std::vector<std::string> lines(const TabularFileSet& set) {
    std::vector<std::string> out;
    for (int i = 0; i < set.lineCount(); ++i) out.push_back(*set.lineAt(i));
    return out;
  }
  static std::vector<uint32_t> flagWords(const TabularFileSet& set) {
    std::vector<uint32_t> out;
    for (int i = 0; i < set.lineCount(); ++i) {
      out.push_back(set.lineHeader(i)->w1);
      // Every w2 was written as w1 + 1000, so a mismatch means a header was taken from a different
      // record than its text.
      EXPECT_EQ(set.lineHeader(i)->w2, set.lineHeader(i)->w1 + 1000);
    }
    return out;
  }
  static std::vector<std::string> headerLines(const TabularFileSet& set) {
    std::vector<std::string> out;
    for (int i = 0; i < set.headerLineCount(); ++i) out.push_back(*set.headerLineAt(i));
    return out;
  }

  kes::test::TempDir dir_;
  std::unique_ptr<CodeSeq> codeSeq_;
  CodeSeq* previous_ = nullptr;
};

TEST(TabularCodeTest, Normalises) {
  // The cases show the rule: two-digit procedure codes gain a leading slash ("01" -> "/01.",
  // "01.2" -> "/01.2"), codes with no dot and fewer than five characters gain a trailing dot, and
  // "250.01" and "99213" stay as given.
  const std::pair<const char*, const char*> cases[] = {
      {"250", "250."}, {"01.2", "/01.2"}, {"01", "/01."},     {"E800", "E800."}, {"A00", "A00."},
      {"250.01", "250.01"}, {"99213", "99213"}, {"V10", "V10."}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normaliseTabularCode(in), out) << in;
}

TEST_F(TabularTest, IcdCategoryWithNotesRuns) {
  TabularFileSet set = open("i9", 3);
  // "250" selects the 240-279 section and the "250." heading.
  set.selectCode("250");
  EXPECT_EQ(set.currentCode(), "250.");
  // The section's \xF0 record and the trailing NEXT BLOCK line are expected to be absent, and
  // Excludes:/Includes: headings are expected before the \xE0 record and before the second \xD0
  // record, but not before the first.
  EXPECT_EQ(headerLines(set),
            (std::vector<std::string>{"\x80\xFF\tENDOCRINE DISEASES", "\xC0\xFF\t\tOther endocrine glands",
                                      "\xD0\xFF\t\tincludes text", H + "Excludes:", "\xE0\xFF\t\texcludes text",
                                      H + "Includes:", "\xD0\xFF\t\tincludes again"}));
  // Expected listing: a heading wherever the note kind switches between 2 and 3; kinds 0 and 8 and
  // the kind-5 line without a bracket dropped; and the second byte of "\x90\t\t250.0" and
  // "[\t0-3]" replaced by their first byte.
  EXPECT_EQ(lines(set), (std::vector<std::string>{"\x80\t250\tDiabetes mellitus", H + "Includes:", "\tIncludes A",
                                                  "\tIncludes B", "\tIncludes C", H + "Excludes:", "\tExcludes A",
                                                  H + "Includes:", "\tIncludes D",
                                                  "\x90\x90\t250.0\tWithout complication", "\t[0-3]", "[[0-3]"}));
  // Headings carry the header of the note they introduce; skipped kinds shift nothing.
  EXPECT_EQ(flagWords(set), (std::vector<uint32_t>{1, 2, 2, 3, 4, 8, 8, 9, 9, 10, 11, 12}));
  // There are twelve lines, so index 12 is past the end and gives nullptr, as a negative index
  // does.
  EXPECT_EQ(set.lineAt(12), nullptr);
  EXPECT_EQ(set.lineHeader(-1), nullptr);
}

TEST_F(TabularTest, IcdSectionsAndCategories) {
  struct Case {
    const char* code;
    const char* firstHeader;
    std::vector<std::string> lines;
  };
  // "01.2" becomes "/01.2" and finds the /00-/05 section; "E845.9" finds E840-E845 rather than
  // E846-E848, whose first three characters match; "005" precedes every section, so the header is
  // the fallback text while the lines come from the first heading, 010.
  const Case cases[] = {
      {"01.2", "\x80\xFF\tPROCEDURES", {"\t01\tIncision of skull", "\t\t01.2\tCraniotomy"}},
      {"E800", "\x80\xFF\tE CODES", {"\tE800\tRailway accident", "\t\tE800.0\tCollision"}},
      {"V10", "\x80\xFF\tV CODES", {"\tV10\tPersonal history"}},
      {"E846", "\x80\xFF\tVEHICLES NOT ELSEWHERE CLASSIFIABLE", {"\tE846\tPowered vehicles within premises"}},
      {"E845.9", "\x80\xFF\tAIR AND SPACE TRANSPORT", {"\tE845\tSpacecraft"}},
      {"010", "\x80\xFF\tINFECTIOUS DISEASES", {"\t010\tPrimary tuberculous infection"}},
      {"200", "\x80\xFF\tENDOCRINE DISEASES", {"\x80\t250\tDiabetes mellitus"}},  // gap: the later section
      {"005", "No additional information available", {"\t010\tPrimary tuberculous infection"}},
  };
  TabularFileSet set = open("i9", 3);
  for (const Case& c : cases) {
    set.selectCode(c.code);
    ASSERT_GT(set.headerLineCount(), 0) << c.code;
    EXPECT_EQ(*set.headerLineAt(0), c.firstHeader) << c.code;
    std::vector<std::string> got = lines(set);
    // Only a prefix of the listing is compared; in the E800 case the second line read must be
    // E800.0, so the stray E801 line has to be skipped.
    got.resize(std::min(got.size(), c.lines.size()));
    EXPECT_EQ(got, c.lines) << c.code;
  }
  // The fallback text is the only header line.
  set.selectCode("005");
  EXPECT_EQ(set.headerLineCount(), 1);
}

TEST_F(TabularTest, CptSectionsBySequenceAndLetter) {
  struct Case {
    const char* code;
    const char* header;
    std::vector<std::string> lines;
  };
  // 99213 (sequence 112) lies only in the 99201 span; 0001F (155) lies in both spans and gets
  // Category II, whose first code shares its letter; the second header byte becomes the first.
  // A0425 has no sequence and is found by text, leaving out B4034. 99999 and 0999T have no
  // sequence and fall in no text range.
  const Case cases[] = {
      {"99213", "\x81\x81\tEvaluation and Management",
       {"\x80\t99201\tOffice new", "\x80\t99211\tOffice established", "\x80\t99213\tOffice established 3"}},
      {"0001F", "\x80\x80\tCategory II", {"\x80\t0001F\tHeart failure", "\x80\t0005F\tOsteo"}},
      {"A0425", "\x80\x80\tTransportation", {"\x80\tA0021\tAmbulance", "\x80\tA0425\tMileage"}},
      {"99999", "No additional information available", {}},  // no sequence number: no section
      {"0999T", "No additional information available", {}},  // nor in the HCPCS T codes
  };
  TabularFileSet set = open("ch", 5);
  for (const Case& c : cases) {
    set.selectCode(c.code);
    EXPECT_EQ(headerLines(set), std::vector<std::string>{c.header}) << c.code;
    EXPECT_EQ(lines(set), c.lines) << c.code;
  }
}

TEST_F(TabularTest, NextAndPreviousRange) {
  struct Case {
    const char* code;
    int step;
    const char* first;
    const char* last;
  };
  // Steps move between neighbouring CPT sections; at either end of the list the section itself
  // comes back, and a step that would cross between CPT and HCPCS sections returns the code alone
  // as both first and last.
  const Case cases[] = {
      {"99213", 1, "0001F", "0015F"}, {"99213", -1, "00100", "01999"},
      {"00100", -1, "00100", "01999"},  // first section: itself
      {"T1000", 1, "T1000", "T5999"},   // last section: itself
      {"0005F", 1, "0005F", "0005F"},   // the next section is HCPCS: stay on the code
      {"A0425", -1, "A0425", "A0425"},
  };
  TabularFileSet set = open("ch", 5);
  for (const Case& c : cases) {
    std::string first, last;
    ASSERT_TRUE(c.step > 0 ? set.nextRange(c.code, &first, &last) : set.previousRange(c.code, &first, &last))
        << c.code;
    EXPECT_EQ(first, c.first) << c.code << " " << c.step;
    EXPECT_EQ(last, c.last) << c.code << " " << c.step;
  }
  std::string first, last;
  // No section holds 99999, so there is nothing to step from.
  EXPECT_FALSE(set.nextRange("99999", &first, &last));
}

TEST_F(TabularTest, EnclosingHeading) {
  // 99213 (sequence 112) takes 99211 (110); 99202 has no sequence yet still gets 99201, and A0425
  // gets A0021 by text; 99211 is itself a heading key and 00099 precedes all headings, so both
  // give false and leave the key untouched.
  const std::pair<const char*, const char*> cases[] = {
      {"99213", "99211"}, {"99202", "99201"}, {"A0425", "A0021"}, {"99211", nullptr}, {"00099", nullptr}};
  TabularFileSet set = open("ch", 5);
  for (const auto& [code, heading] : cases) {
    std::string key = "unchanged";
    EXPECT_EQ(set.enclosingHeading(code, &key), heading != nullptr) << code;
    EXPECT_EQ(key, heading ? heading : "unchanged") << code;
  }
}

// The real heading index lists CPT headings in book order: evaluation and management first.
TEST_F(TabularTest, EnclosingHeadingFollowsTheBookOrder) {
  TabularSet book;
  // Written in book order, so 99201 precedes 00100 and 10021: sequence order here differs from key
  // order.
  book.sections = {{"99201", "99499", 1, 4, {text("\x81\x05\tEvaluation and Management")}},
                   {"00100", "01999", 5, 8, {text("\x80\xFF\tAnesthesia")}},
                   {"10021", "69990", 9, 12, {text("\x80\xFF\tSurgery")}}};
  book.headings = {{"99201", 1, {line("99201", 1, "\x80\t99201\tOffice new", 1, 1)}},
                   {"00100", 5, {line("00100", 1, "\x80\t00100\tAnesthesia salivary", 2, 5)}},
                   {"10060", 9, {line("10060", 1, "\x80\t10060\tDrainage", 3, 9)}}};
  ASSERT_TRUE(writeTabularSet(book, dir_ / "data/book_tabular").ok);
  TabularFileSet set = open("book", 5);
  // The sequences are passed explicitly, overriding g_codeSeq: 10061 at 10 takes 10060 (9), 00102
  // at 6 takes 00100 (5), and 99202 at 2 takes 99201 (1).
  const std::tuple<const char*, uint32_t, const char*> cases[] = {
      {"10061", 10, "10060"}, {"00102", 6, "00100"}, {"99202", 2, "99201"}, {"10060", 9, nullptr}};
  for (const auto& [code, sequence, heading] : cases) {
    std::string key = "unchanged";
    EXPECT_EQ(set.enclosingHeading(code, &key, sequence), heading != nullptr) << code;
    EXPECT_EQ(key, heading ? heading : "unchanged") << code;
  }
}

TEST_F(TabularTest, LimitsAndTextPastTheEnd) {
  TabularSet big;
  Section section{"300", "316", 0, 0, {text("\x80\xFF\tMENTAL DISORDERS")}};
  // 451 header lines and 3600 listing lines exceed kMaxHeaderLines and kMaxLines, so reading is
  // expected to keep only the first 400 and 3500.
  for (int i = 0; i < 450; ++i) section.headerLines.push_back(text("\xC0\xFF\t\tmore " + std::to_string(i)));
  big.sections = {section};
  Heading heading{"300.", 0, {}};
  for (int i = 0; i < 3600; ++i) heading.lines.push_back(line("300", 4, "\tline " + std::to_string(i)));
  big.headings = {heading};
  ASSERT_TRUE(writeTabularSet(big, dir_ / "data/big").ok);
  std::string base = (dir_ / "data/big").string();
  TabularFileSet set(base + ".sdx", base + "_range.idx", base + ".idx", base + ".dat", 3);
  set.selectCode("300");
  EXPECT_EQ(set.headerLineCount(), 400);
  EXPECT_EQ(set.lineCount(), 3500);
  // The last line kept is the 3500th one written.
  EXPECT_EQ(*set.lineAt(3499), "\tline 3499");

  // Texts cut off the end of the text file give no line and no header.
  std::string dat = kes::test::TempDir::read(base + ".dat");
  std::string lastTwo = "\tline 3598\n" + std::string(8, '\0') + "\tline 3599\n";
  dir_.write("data/big.dat", dat.substr(0, dat.size() - lastTwo.size() + 3));
  TabularSet small;
  small.sections = {section};
  small.headings = {{"300.", 0, {line("300", 4, "\tfirst"), line("300", 4, "\tsecond")}}};
  ASSERT_TRUE(writeTabularSet(small, dir_ / "data/small").ok);
  std::string smallBase = (dir_ / "data/small").string();
  std::string smallDat = kes::test::TempDir::read(smallBase + ".dat");
  // Cutting 12 bytes off the two-line set's text file is expected to lose the second line together
  // with its header, leaving one line and nullptr at index 1.
  dir_.write("data/small.dat", smallDat.substr(0, smallDat.size() - 12));
  TabularFileSet cut(smallBase + ".sdx", smallBase + "_range.idx", smallBase + ".idx", smallBase + ".dat", 3);
  cut.selectCode("300");
  EXPECT_EQ(lines(cut), std::vector<std::string>{"\tfirst"});
  EXPECT_EQ(cut.lineCount(), 1);
  EXPECT_EQ(cut.lineHeader(1), nullptr);
}

TEST(TabularWriterTest, RefusesWhatTheReaderCannotReadBack) {
  // Each input breaks a limit the reader relies on: a text with an embedded newline, a
  // 2000-character text, an 8-character section code, a 9-character heading key and a 9-character
  // line code.
  const std::vector<TabularSet> inputs = {
      {{{"001", "009", 0, 0, {text("two\nlines")}}}, {}},
      {{{"001", "009", 0, 0, {text(std::string(2000, 'x'))}}}, {}},
      {{{"12345678", "009", 0, 0, {}}}, {}},
      {{}, {{"123456789", 0, {}}}},
      {{}, {{"001.", 0, {line("123456789", 1, "code too long")}}}},
  };
  kes::test::TempDir dir;
  for (const TabularSet& set : inputs) {
    StoreWriteResult r = writeTabularSet(set, dir / "t");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
  }
  // None of the refused sets leaves a text file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "t.dat"));
}

TEST_F(TabularTest, MissingFilesGiveNoLines) {
  // RecordingSink collects shown messages; the missing files are expected to show one captioned
  // "Error!", while selectCode still leaves the fallback header line.
  kes::test::RecordingSink sink;
  TabularFileSet set = open("nowhere", 3);
  set.selectCode("250");
  EXPECT_EQ(set.lineCount(), 0);
  EXPECT_EQ(headerLines(set), std::vector<std::string>{"No additional information available"});
  EXPECT_FALSE(sink.shown.empty());
  EXPECT_EQ(sink.shown[0].caption, "Error!");
}

TEST_F(TabularTest, StoreForwardsToTheSetOfTheCode) {
  // Writes an empty master store and points the process state at the directory, so TIndex finds
  // the i9 and ch sets from SetUp.
  ASSERT_TRUE(writeMasterStore({}, dir_ / "data").ok);
  kes::initProcessState(dir_.path().string());
  kes::test::RecordingSink sink;  // the i10 set has no files
  TIndex index;
  EXPECT_EQ(index.TabularLineCount(), 0);
  EXPECT_EQ(index.TabularLine(0), nullptr);
  // "250.01" goes to the i9 set and lands in the 250 category: the same 12 lines as
  // IcdCategoryWithNotesRuns.
  index.SelectTabular(test::code("250.01"));
  EXPECT_EQ(index.TabularLineCount(), 12);
  EXPECT_EQ(*index.TabularHeaderLine(0), "\x80\xFF\tENDOCRINE DISEASES");
  EXPECT_EQ(index.TabularLineHeader(1)->w1, 2u);
  std::string heading;
  EXPECT_EQ(index.EnclosingHeading("99213", &heading), 1);  // whatever set is selected
  EXPECT_EQ(heading, "99211");
  index.SelectTabular(test::code("99213"));
  EXPECT_EQ(index.TabularLineCount(), 3);
  std::string first, last;
  EXPECT_TRUE(index.TabularNextRange("99213", &first, &last));
  EXPECT_EQ(first, "0001F");
  // An empty PackedCode clears the selection, after which counts are 0 and range queries give
  // false.
  index.SelectTabular(PackedCode());
  EXPECT_EQ(index.TabularLineCount(), 0);
  EXPECT_EQ(index.TabularHeaderLineCount(), 0);
  EXPECT_FALSE(index.TabularPreviousRange("99213", &first, &last));
  // The i10 set, which has no files, is never selected here, so no error message is expected.
  EXPECT_TRUE(sink.shown.empty());
  // Resets the process state so that it no longer points into the temporary directory.
  kes::initProcessState("");
}

}  // namespace
}  // namespace kes::store
