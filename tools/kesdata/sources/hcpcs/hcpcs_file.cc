/*
 * Parses the CMS HCPCS Level II fixed-width records and the processing-notes text, and maps an
 * entry's action and coverage letters to flag bits. parseHcpcsFile reads line by line. It skips
 * the notice lines before the first record-shaped line, then validates each record. A first record
 * (id 3 or 7) creates an entry and makes it the open one. A continuation record (id 4 or 8)
 * appends its long text to the open entry, but only when the code and kind match.
 * parseHcpcsProcessingNotes and hcpcsFlags are independent helpers used by the stage.
 */
#include "sources/hcpcs/hcpcs_file.h"

#include <cctype>

#include "pipeline/report.h"

namespace kesdata {
namespace {

constexpr size_t kRecordWidth = 320;

// One-based, inclusive column ranges of the record layout.
struct Field {
  size_t first, last;
};
constexpr Field kCode{1, 5};
constexpr Field kModifier{4, 5};
constexpr Field kSequence{6, 10};
constexpr Field kRecordId{11, 11};
constexpr Field kLongText{12, 91};
constexpr Field kShortText{92, 119};
constexpr Field kCrossReference{205, 209};
constexpr Field kCoverage{230, 230};
constexpr Field kProcNote{253, 256};
constexpr Field kAddDate{269, 276};
constexpr Field kActionDate{277, 284};
constexpr Field kTerminationDate{285, 292};
constexpr Field kAction{293, 293};

// Unlike a plain blank trim, this also drops a trailing '\r'.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Converts the one-based inclusive columns: {12, 91} becomes substr(11, 80). The record must be
// padded to kRecordWidth first, or a column past the end throws.
std::string field(std::string_view record, Field f) {
  return std::string(trim(record.substr(f.first - 1, f.last - f.first + 1)));
}

bool isDigits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool isProcedureCode(std::string_view code) {
  return code.size() == 5 && code[0] >= 'A' && code[0] <= 'Z' && isDigits(code.substr(1));
}

bool isModifierCode(std::string_view code) {
  return code.size() == 2 && std::isalnum(static_cast<unsigned char>(code[0])) &&
         std::isalnum(static_cast<unsigned char>(code[1]));
}

// A date field: blank or eight digits.
bool dateOk(std::string_view date) { return date.empty() || (date.size() == 8 && isDigits(date)); }

// Trims the piece and joins it with one blank. An empty piece adds nothing, so blank continuation
// text leaves no double blanks.
void appendText(std::string& to, std::string_view piece) {
  piece = trim(piece);
  if (piece.empty()) return;
  if (!to.empty()) to += ' ';
  to += piece;
}

}  // namespace

HcpcsFile parseHcpcsFile(std::string_view bytes, const std::filesystem::path& fileName, Report* report) {
  HcpcsFile out;
  HcpcsEntry* open = nullptr;  // the entry the continuation records extend
  std::string openKey;
  bool started = false;
  size_t lineNo = 0;
  auto reject = [&](std::string_view why) {
    if (report) report->reject(fileName, lineNo, why);
  };
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (trim(line).empty()) continue;
    // The record id is column 11. A shorter line gets ' ' and fails the id test.
    char id = line.size() >= kRecordId.first ? line[kRecordId.first - 1] : ' ';
    // Some records lost their trailing blanks; they must still hold the long text field.
    bool widthOk = line.size() >= kLongText.last && line.size() <= kRecordWidth;
    bool recordShaped = widthOk && (id == '3' || id == '4' || id == '7' || id == '8');
    // Blank lines are skipped before this point and are not counted as preamble. Only non-blank
    // lines before the first record-shaped line are counted.
    if (!started && !recordShaped) {
      ++out.preambleLines;
      continue;
    }
    started = true;
    if (!recordShaped) {
      reject(widthOk ? "unknown record identification"
                     : "record is not " + std::to_string(kRecordWidth) + " characters wide");
      continue;
    }
    // Padding a short but valid line back to 320 columns lets every later field read blanks
    // instead of running past the end.
    std::string padded(line);
    padded.resize(kRecordWidth, ' ');
    line = padded;
    bool modifier = id == '7' || id == '8';
    std::string code = modifier ? field(line, kModifier) : field(line, kCode);
    // A modifier's two characters sit in columns 4-5, and columns 1-3 must be blank. A procedure
    // code needs a capital letter and four digits.
    if (modifier ? !isModifierCode(code) || !trim(line.substr(0, 3)).empty() : !isProcedureCode(code)) {
      reject("malformed code \"" + code + "\"");
      continue;
    }
    if (!isDigits(field(line, kSequence))) {
      reject("malformed sequence number");
      continue;
    }
    // The 'M' or 'P' prefix keeps modifiers and procedure codes apart, so a continuation attaches
    // only to a first record of the same kind and code.
    std::string key = std::string(1, modifier ? 'M' : 'P') + code;
    if (id == '4' || id == '8') {
      if (!open || openKey != key) {
        reject("continuation of " + code + " without its first record");
        continue;
      }
      appendText(open->longDescription, line.substr(kLongText.first - 1, kLongText.last - kLongText.first + 1));
      continue;
    }
    HcpcsEntry entry;
    entry.code = code;
    appendText(entry.longDescription, line.substr(kLongText.first - 1, kLongText.last - kLongText.first + 1));
    entry.shortDescription = field(line, kShortText);
    entry.coverage = line[kCoverage.first - 1];
    entry.action = line[kAction.first - 1];
    entry.procNote = field(line, kProcNote);
    if (entry.procNote == "0000") entry.procNote.clear();
    entry.addDate = field(line, kAddDate);
    entry.actionDate = field(line, kActionDate);
    entry.terminationDate = field(line, kTerminationDate);
    entry.crossReference = field(line, kCrossReference);
    if (!dateOk(entry.addDate) || !dateOk(entry.actionDate) || !dateOk(entry.terminationDate)) {
      reject("malformed date in record of " + code);
      // Clearing `open` makes later continuations of a rejected entry fail instead of attaching to
      // the entry before it.
      open = nullptr;
      continue;
    }
    auto& list = modifier ? out.modifiers : out.codes;
    list.push_back(std::move(entry));
    // `open` points into whichever list was just pushed, so it is taken after the push_back that
    // may move that list's storage.
    open = &list.back();
    openKey = key;
  }
  return out;
}

std::map<std::string, std::string> parseHcpcsProcessingNotes(std::string_view bytes) {
  std::map<std::string, std::string> notes;
  std::string* current = nullptr;
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    line = trim(line);
    // The '*' that pads each line's end is dropped, so a line holding only '*' becomes blank and
    // is skipped.
    if (!line.empty() && line.back() == '*') line = trim(line.substr(0, line.size() - 1));
    if (line.empty()) continue;
    // A note starts at four digits then "--", as in "0002--TEXT". A repeated number clears its
    // earlier text. Lines before the first note, such as titles, are ignored because `current` is
    // still null.
    if (line.size() > 6 && isDigits(line.substr(0, 4)) && line.substr(4, 2) == "--") {
      current = &notes[std::string(line.substr(0, 4))];
      current->clear();
      appendText(*current, line.substr(6));
    } else if (current) {
      appendText(*current, line);
    }
  }
  return notes;
}

uint32_t hcpcsFlags(const HcpcsEntry& entry, int year) {
  // For year 2019, an 'A' with action date "20190101" gives 1, and one with "20180401" gives 3.
  bool annual = entry.actionDate == std::to_string(year) + "0101";
  uint32_t action = 0;
  switch (entry.action) {
    case 'A': action = annual ? 1 : 3; break;
    case 'B': case 'C': action = annual ? 2 : 4; break;
    case 'R': action = annual ? 5 : 6; break;
    default: break;
  }
  uint32_t coverage = 0;
  switch (entry.coverage) {
    case 'C': coverage = 1; break;
    case 'I': case 'M': case 'S': coverage = 2; break;
    case 'D': coverage = 4; break;
    default: break;
  }
  // Coverage is shifted to bit 27. Coverage 'D' with an annual 'A' gives 1 | (4 << 27).
  return action | (coverage << 27);
}

}  // namespace kesdata
