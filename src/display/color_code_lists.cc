/*
 * Builds the colour-code lists for one code book from a single scan of the book's tabular text
 * file. RecordReader splits the bytes into 8-byte headers and text lines. Each line's code, taken
 * between the first and second tab, is read as a PackedCode and kept only if it has the book's
 * code type. Every rule from rulesOf then tests the header's first word, and each non-zero answer
 * appends the code and that value to the rule's list, so list i belongs to rule i.
 * secondColumnText later turns the stored value back into text, and pickedCodeText prepares a code
 * for the lookup window.
 */
#include "display/color_code_lists.h"

#include <algorithm>
#include <functional>

#include "codes/keslib.h"
#include "settings/data_file.h"
#include "settings/process_state.h"
#include "store/tabular_file_set.h"

namespace kes::display {
namespace {

// The longest text a record yields; a longer line is cut, but next() still consumes it up to its
// line feed.
constexpr size_t kMaxRecordText = 2047;

// Bits low to high of word, both ends included. Every caller here asks for a field of at most 7
// bits, well below the 32 at which 1u << width is undefined.
uint32_t bits(uint32_t word, int low, int high) { return (word >> low) & ((1u << (high - low + 1)) - 1); }
bool bit(uint32_t word, int n) { return ((word >> n) & 1u) != 0; }

// How a list takes a line: its second-column value (1 when the list has none), or 0.
using Membership = std::function<int(const LineHeader&)>;

// One page of the book: its title, the second column it shows, and the test that admits a line.
struct ListRule {
  std::string_view title;
  SecondColumn column;
  Membership member;
};

// W1 bits low-high holding one of `values`: the value itself goes to the second column.
Membership fieldIn(int low, int high, std::initializer_list<uint32_t> values) {
  // The values are copied into the closure, because the initializer_list's array ends with the
  // call.
  std::vector<uint32_t> accepted(values);
  return [=](const LineHeader& h) {
    const uint32_t v = bits(h.w1, low, high);
    // The field value itself is the result, so a value of 0 can never join a list, since 0 also
    // means "not a member".
    return std::find(accepted.begin(), accepted.end(), v) != accepted.end() ? static_cast<int>(v) : 0;
  };
}
// The same for a list without a second column.
Membership fieldIs(int low, int high, std::initializer_list<uint32_t> values) {
  Membership in = fieldIn(low, high, values);
  // Any accepted value becomes 1, so such a list records membership only and every entry holds 1.
  return [in](const LineHeader& h) { return in(h) ? 1 : 0; };
}
Membership bitSet(int n) {
  return [n](const LineHeader& h) { return bit(h.w1, n) ? 1 : 0; };
}

// The rule tables in page order, each built once on first use. buildColorCodeLists makes one list
// per rule in exactly this order.
const std::vector<ListRule>& rulesOf(ColorBook book) {
  using C = SecondColumn;
  static const std::vector<ListRule> cpt = {
      {"New", C::None, fieldIs(0, 6, {1, 3})},        {"Revised", C::None, fieldIs(0, 6, {2, 4})},
      {"Reinstated", C::None, fieldIs(0, 6, {5, 6})}, {"Resequenced", C::None, bitSet(25)},
      {"Add-on", C::Type, fieldIn(10, 11, {1, 2})},   {"-51 Exempt", C::None, bitSet(9)},
  };
  // For Medicare, bit 26 gives 3 whatever bits 27-30 hold. Otherwise field values 1, 2 and 4 pass
  // through unchanged, and the HCPCS coverage names in secondColumnText turn 1 to 4 into Carrier
  // Discretion, Not Covered, Special Instructions and Special Coverage Instr.
  static const std::vector<ListRule> hcpcs = {
      {"New", C::None, fieldIs(0, 6, {1, 3})},
      {"Revised", C::None, fieldIs(0, 6, {2, 4})},
      {"Reinstated", C::None, fieldIs(0, 6, {5, 6})},
      {"Quantity", C::None, bitSet(31)},
      {"Medicare", C::Coverage,
       [coverage = fieldIn(27, 30, {1, 2, 4})](const LineHeader& h) {
         return bit(h.w1, 26) ? 3 : coverage(h);  // the policy bit takes precedence
       }},
  };
  // Shared by ICD-9-CM volumes 1 and 3; the code-type check in buildColorCodeLists keeps diagnoses
  // and procedures apart.
  static const std::vector<ListRule> icd9 = {
      {"New", C::None, fieldIs(3, 6, {1, 3})},        {"Revised", C::None, fieldIs(3, 6, {2, 4})},
      {"CC", C::None, bitSet(12)},                     {"OR", C::None, fieldIs(19, 20, {1, 2, 3})},
      {"Age", C::Age, fieldIn(7, 9, {1, 2, 3, 4})},   {"Sex", C::Sex, fieldIn(10, 11, {1, 2})},
      {"Medicare", C::Coverage, fieldIn(21, 22, {1, 2})},
  };
  static const std::vector<ListRule> icd10 = {
      {"New", C::None, fieldIs(0, 6, {1, 3})},         {"Revised", C::None, fieldIs(0, 6, {2, 4})},
      {"CC", C::None, bitSet(21)},                      {"Age", C::Age, fieldIn(15, 18, {1, 2, 3, 4})},
      {"Sex", C::Sex, fieldIn(19, 20, {1, 2})},        {"Manifestation", C::Date, fieldIn(23, 24, {1, 2})},
  };
  switch (book) {
    case ColorBook::Cpt: return cpt;
    case ColorBook::Hcpcs: return hcpcs;
    case ColorBook::Icd9Vol1:
    case ColorBook::Icd9Vol3: return icd9;
    // ICD-10-CM, and any value outside the enum, fall through to the ICD-10-CM table.
    case ColorBook::Icd10: break;
  }
  return icd10;
}

// Text records of a tabular text file: an 8-byte line header, then the text to its line feed.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
  // Reads one record: two little-endian 32-bit words, then the text up to the line feed, with a
  // trailing carriage return dropped. Fewer than 8 bytes left ends the scan, so a short tail is
  // ignored.
  bool next(LineHeader& header, std::string_view& text) {
    if (bytes_.size() < 8) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
    header.w1 = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    header.w2 = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    bytes_.remove_prefix(8);
    size_t end = bytes_.find('\n');
    // On a last line without a line feed, find gives npos; min then caps the text at
    // kMaxRecordText, and the next line consumes the rest.
    text = bytes_.substr(0, std::min(end, kMaxRecordText));
    bytes_.remove_prefix(end == std::string_view::npos ? bytes_.size() : end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return true;
  }
  // Skips whole lines (headers not taken apart) through the first one holding `c`.
  void skipLinesThrough(char c) {
    // Lines are raw here, so the search for c also runs over the header bytes.
    while (!bytes_.empty()) {
      size_t end = bytes_.find('\n');
      std::string_view line = bytes_.substr(0, end);
      bytes_.remove_prefix(end == std::string_view::npos ? bytes_.size() : end + 1);
      if (line.find(c) != std::string_view::npos) return;
    }
  }

 private:
  std::string_view bytes_;
};

// A text of more than 9 characters is no code here. ICD-10-CM books read with kind 16, so a V code
// such as V01 needs no "#" in the file.
PackedCode readBookCode(ColorBook book, std::string_view text) {
  if (text.empty() || text.size() > 9) return {};
  return book == ColorBook::Icd10 ? PackedCode::FromTextAs(text, 16) : PackedCode::FromText(text);
}

}  // namespace

const ColorBookInfo& colorBookInfo(ColorBook book) {
  static const ColorBookInfo kInfo[] = {
      {"CPT Color Codes", "There were no codes with CPT Color Codes", "CPTCOLORCODES", CT_CPT, 5, 196},
      {"HCPCS Color Codes", "There were no codes with HCPCS Color Codes", "HCPCSCOLORCODES", CT_HCPCS, 5, 201},
      {"ICD-9 Vol. 1 Color Codes", "There were no codes with ICD-9 Color Codes", "I9V1COLORCODES",
       CT_ICD9_VOL12, 6, 198},
      {"ICD-9 Vol. 3 Color Codes", "There were no codes with ICD-9 Color Codes", "I9V3COLORCODES",
       CT_ICD9_VOL3, 6, 199},
      {"ICD-10-CM Color Codes", "There were no codes with ICD-10 Color Codes", "ICD10CMCOLORCODES",
       CT_ICD10CM, 8, 351},
  };
  // Indexed by enumerator value, so the rows of kInfo must stay in ColorBook's declaration order.
  return kInfo[static_cast<int>(book)];
}

std::string_view secondColumnTitle(SecondColumn column) {
  switch (column) {
    case SecondColumn::Type: return "Type";
    case SecondColumn::Coverage: return "Coverage";
    case SecondColumn::Age: return "Age";
    case SecondColumn::Sex: return "Sex";
    case SecondColumn::Date: return "Date";
    case SecondColumn::None: break;
  }
  return "";
}

std::vector<ColorList> buildColorCodeLists(ColorBook book, std::string_view tabularText) {
  const auto& rules = rulesOf(book);
  std::vector<ColorList> lists;
  // One list per rule, in rule order, so rules[i] fills lists[i]; empty lists are kept.
  for (const auto& rule : rules) lists.push_back({rule.title, rule.column, book, {}});

  RecordReader reader(tabularText);
  // HCPCS lines start after the record holding "|"; that bar record is skipped as well.
  if (book == ColorBook::Hcpcs) reader.skipLinesThrough('|');  // the CPT part comes first
  const uint32_t codeType = colorBookInfo(book).codeType;
  LineHeader header;
  std::string_view text;
  while (reader.next(header, text)) {
    // For CPT, the record holding "|" is the last one read: it is still processed, and then the
    // loop stops before the HCPCS part.
    const bool lastCptRecord = book == ColorBook::Cpt && text.find('|') != std::string_view::npos;
    const size_t tab = text.find('\t');
    if (tab != std::string_view::npos) {
      // The code is the field after the first tab. A line without a tab, or with nothing between
      // its first two tabs, adds nothing.
      std::string_view code = text.substr(tab + 1);
      code = code.substr(0, code.find('\t'));
      const PackedCode packed = readBookCode(book, code);
      // Lines of another code type are dropped, for example an HCPCS J code inside the CPT part,
      // or a procedure during the volume 1 scan.
      if (packed.IsValid() && packed.CodeType() == codeType) {
        // A code joins several lists when its header meets several rules.
        for (size_t i = 0; i < rules.size(); ++i)
          if (int value = rules[i].member(header)) lists[i].entries.push_back({std::string(code), value});
      }
    }
    if (lastCptRecord) break;
  }
  return lists;
}

std::vector<ColorList> loadColorCodeLists(ColorBook book) {
  // CPT and HCPCS share one file, split at the bar line; both ICD-9-CM volumes share the i9 file.
  const char* file = book == ColorBook::Cpt || book == ColorBook::Hcpcs ? "data/ch_tabular.dat"
                     : book == ColorBook::Icd10                      ? "data/i10_tabular.dat"
                                                                      : "data/i9_tabular.dat";
  return buildColorCodeLists(book, readDataFile(programPath(file)));
}

std::string secondColumnText(const ColorList& list, const ColorListEntry& entry) {
  auto pick = [&](std::initializer_list<const char*> names) -> std::string {
    // Values count from 1. Zero, negative or too-large values give "UNKNOWN", for example 9
    // against a four-name table.
    if (entry.value < 1 || size_t(entry.value) > names.size()) return "UNKNOWN";
    return *(names.begin() + (entry.value - 1));
  };
  switch (list.column) {
    case SecondColumn::Type: return pick({"AMA", "Velmo"});
    case SecondColumn::Coverage:
      // HCPCS coverage values come from the Medicare rule (1, 2 and 4 from the field, 3 from bit
      // 26); ICD-9-CM values 1 and 2 come from bits 21-22.
      if (list.book == ColorBook::Hcpcs)
        return pick({"Carrier Discretion", "Not Covered", "Special Instructions", "Special Coverage Instr."});
      return pick({"Not Covered", "Limited Coverage"});
    case SecondColumn::Age: return pick({"Adult", "Newborn", "Pediatric", "Maternal"});
    case SecondColumn::Sex: return pick({"Male", "Female"});
    case SecondColumn::Date: {
      // The code is read as ICD-10-CM because only the ICD-10-CM Manifestation list uses the Date
      // column. An empty date, or one of 20 characters or more, shows as "No Date found".
      std::string date = GetCodeDate(PackedCode::FromTextAs(entry.code, 16));
      return !date.empty() && date.size() < 20 ? date : "No Date found";
    }
    case SecondColumn::None: break;
  }
  return "";
}

std::string pickedCodeText(ColorBook book, std::string_view code) {
  std::string text(code);
  // "V01.0" (5 characters) becomes "V01.0#". "V00.01XA" (8 characters) is left as it is, since
  // that form already reads as ICD-10-CM.
  if (book == ColorBook::Icd10 && !text.empty() && text[0] == 'V' && text.size() <= 6) text += '#';
  return text;
}

}  // namespace kes::display
