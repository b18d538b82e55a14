/*
 * Tests the HCPCS parsers with records built in memory. Record writes text at one-based columns of
 * a blank 320-character line. first, more and modifier build first, continuation and modifier
 * records with fixed sequence numbers and dates. The tests cover continuation joining, preamble
 * skipping, narrow records, rejection messages with line numbers, the action and coverage flag
 * mapping, and the processing-notes layout.
 */
#include "sources/hcpcs/hcpcs_file.h"

#include <gtest/gtest.h>

#include "pipeline/report.h"

namespace kesdata {
namespace {

// A 320-character record with fields written at their one-based columns.
struct Record {
  std::string line = std::string(320, ' ');
  // Overwrites from the given one-based column without changing the line's length, as long as the
  // text fits inside the 320 characters.
  Record& at(size_t column, std::string_view text) {
    line.replace(column - 1, text.size(), text);
    return *this;
  }
};

// Always writes record id 3, sequence "00100" and add date "20020101". Action 'N' and action date
// "20190101" are the defaults.
std::string first(std::string_view code, std::string_view longText, std::string_view shortText,
                  char coverage = ' ', char action = 'N', std::string_view actionDate = "20190101",
                  std::string_view termination = "", std::string_view note = "") {
  Record r;
  r.at(1, code).at(6, "00100").at(11, "3").at(12, longText).at(92, shortText);
  r.at(230, std::string(1, coverage)).at(253, note).at(269, "20020101").at(277, actionDate);
  r.at(285, termination).at(293, std::string(1, action));
  return r.line;
}

std::string more(std::string_view code, std::string_view seq, std::string_view text, char id = '4') {
  Record r;
  r.at(1, code).at(6, seq).at(11, std::string(1, id)).at(12, text);
  return r.line;
}

// Writes the modifier at column 4, leaving columns 1-3 blank as the parser requires. The short
// text is the first ten characters of the long text.
std::string modifier(std::string_view code, std::string_view text, char id = '7') {
  Record r;
  r.at(4, code).at(6, "00100").at(11, std::string(1, id)).at(12, text).at(92, text.substr(0, 10));
  return r.line;
}

TEST(HcpcsFileTest, JoinsContinuationRecordsAndSeparatesModifiers) {
  // The notice lines "***Disclaimers" and "*Inclusion..." precede the records, with a blank line
  // between them that is not counted. The "   AA" continuation puts the modifier in columns 4-5.
  // The J1234 record is cut to 300 characters and ends in "\n" alone.
  std::string file = "***Disclaimers\t\t\r\n\r\n*Inclusion or exclusion ...\r\n" +
                     first("A0080", "Non-emergency transportation, per mile - vehicle provided by volunteer",
                           "Noner transport vol", 'I', 'A', "20180401", "", "0088") + "\r\n" +
                     more("A0080", "00200", "(individual or organization), with no vested interest") + "\r\n" +
                     modifier("AA", "Anesthesia services performed personally by anesthesiologist") + "\r\n" +
                     more("   AA", "00200", "continued", '8') + "\r\n" +
                     first("J1234", "Injection", "Inj", 'C').substr(0, 300) + "\n";
  Report report;
  HcpcsFile f = parseHcpcsFile(file, "HCPC2019_CONTR_ANWEB.txt", &report);
  EXPECT_EQ(report.rejectedCount(), 0u);
  // Only the two non-blank notice lines count, not the blank one.
  EXPECT_EQ(f.preambleLines, 2u);
  ASSERT_EQ(f.codes.size(), 2u);
  const HcpcsEntry& a = f.codes[0];
  EXPECT_EQ(a.code, "A0080");
  EXPECT_EQ(a.longDescription,
            "Non-emergency transportation, per mile - vehicle provided by volunteer (individual or "
            "organization), with no vested interest");
  EXPECT_EQ(a.shortDescription, "Noner transport vol");
  EXPECT_EQ(a.coverage, 'I');
  EXPECT_EQ(a.action, 'A');
  EXPECT_EQ(a.procNote, "0088");
  EXPECT_EQ(a.addDate, "20020101");
  EXPECT_EQ(a.actionDate, "20180401");
  EXPECT_TRUE(a.terminationDate.empty());
  // The record was cut to 300 characters, but padding restores column 230, so its coverage 'C' is
  // still read.
  EXPECT_EQ(f.codes[1].coverage, 'C');  // a record that lost its trailing blanks
  ASSERT_EQ(f.modifiers.size(), 1u);
  EXPECT_EQ(f.modifiers[0].code, "AA");
  // The id '8' record extends the open modifier "AA" with its text joined by one blank.
  EXPECT_EQ(f.modifiers[0].longDescription,
            "Anesthesia services performed personally by anesthesiologist continued");
}

TEST(HcpcsFileTest, RejectsMalformedRecordsWithTheirLineNumber) {
  struct Case {
    const char* name;
    std::string line;
    const char* why;
  };
  // "too wide" has 321 characters. "too narrow" has 60, below the 91 the long text needs. "bad
  // modifier" has "XY" in columns 1-2, so columns 4-5 are blank and the reported code is empty.
  // "orphan continuation" follows A0001, whose key differs from B4034's.
  const Case cases[] = {
      {"too wide", first("A0021", "Ambulance", "Amb") + "x", "record is not 320 characters wide"},
      {"too narrow", first("A0021", "Ambulance", "Amb").substr(0, 60), "record is not 320 characters wide"},
      {"unknown id", Record().at(1, "A0021").at(6, "00100").at(11, "5").line, "unknown record identification"},
      {"bad code", first("A00X1", "Ambulance", "Amb"), "malformed code \"A00X1\""},
      {"bad modifier", Record().at(1, "XY").at(6, "00100").at(11, "7").line, "malformed code \"\""},
      {"bad sequence", Record().at(1, "A0021").at(6, "0A100").at(11, "3").line, "malformed sequence number"},
      {"bad date", first("A0021", "Ambulance", "Amb", ' ', 'N', "2019-1-1"), "malformed date in record of A0021"},
      {"orphan continuation", more("B4034", "00200", "more"), "continuation of B4034 without its first record"},
  };
  for (const auto& c : cases) {
    std::string file = first("A0001", "First", "First") + "\n" + c.line + "\n" + first("A0002", "Last", "Last") + "\n";
    Report report;
    HcpcsFile f = parseHcpcsFile(file, "h.txt", &report);
    ASSERT_EQ(report.rejectedCount(), 1u) << c.name;
    EXPECT_EQ(report.rejections()[0], std::string("h.txt:2: ") + c.why) << c.name;
    ASSERT_EQ(f.codes.size(), 2u) << c.name;
    EXPECT_EQ(f.codes[1].code, "A0002") << c.name;
  }
  // An empty input with a null report gives no entries; the reject lambda checks for a null
  // report.
  EXPECT_TRUE(parseHcpcsFile("", "h.txt", nullptr).codes.empty());
}

TEST(HcpcsFileTest, MapsActionAndCoverageToFlagBits) {
  struct Case {
    char action;
    const char* actionDate;
    char coverage;
    uint32_t flags;
  };
  // Year 2019 makes "20190101" the annual date. 'N' and 'S' set no action bits. An empty action
  // date with 'N' leaves only the coverage bits.
  const Case cases[] = {
      {'A', "20190101", ' ', 1},        {'A', "20180401", ' ', 3},
      {'C', "20190101", ' ', 2},        {'B', "20190101", ' ', 2},
      {'C', "20181001", ' ', 4},        {'R', "20190101", ' ', 5},
      {'R', "20180701", ' ', 6},        {'N', "20190101", ' ', 0},
      {'S', "20190101", ' ', 0},        {'P', "20190101", 'C', 1u << 27},
      {'N', "", 'I', 2u << 27},         {'N', "", 'M', 2u << 27},
      {'N', "", 'S', 2u << 27},         {'A', "20190101", 'D', 1 | (4u << 27)},
  };
  for (const auto& c : cases) {
    HcpcsEntry e;
    e.action = c.action;
    e.actionDate = c.actionDate;
    e.coverage = c.coverage;
    EXPECT_EQ(hcpcsFlags(e, 2019), c.flags) << c.action << " " << c.actionDate << " " << c.coverage;
  }
}

TEST(HcpcsFileTest, ReadsProcessingNotes) {
  // The title, the underline, and the line holding only '*' produce no note text. The indented
  // continuation joins note 0002 with one blank.
  auto notes = parseHcpcsProcessingNotes(
      "                                        PROCESSING NOTES\r\n"
      " ________________________________________\r\n"
      "          0002--THESE CODES (82585, 82595) PERTAIN TO PERFORMING THE ANALYSIS FOR THE      *\r\n"
      "                ANALYTE AS OPPOSED TO ADMINISTRATION OF THE ANALYTE.                       *\r\n"
      "                                                                                           *\r\n"
      "          0004--THIS PROCESSING NOTE DELETED 1/1/97.                                       *\r\n");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes.at("0002"),
            "THESE CODES (82585, 82595) PERTAIN TO PERFORMING THE ANALYSIS FOR THE ANALYTE AS OPPOSED TO "
            "ADMINISTRATION OF THE ANALYTE.");
  EXPECT_EQ(notes.at("0004"), "THIS PROCESSING NOTE DELETED 1/1/97.");
}

}  // namespace
}  // namespace kesdata
