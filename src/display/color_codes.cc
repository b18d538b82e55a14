/*
 * Turns a tabular line's two header words into legend entries, each a pair of icon number and text
 * number, for one code type. Each code type has a Book: a text table indexed by text number, a
 * list of Rules that each test one bit field of W1 or W2, and the entry used for sticky notes.
 * decodeLegend runs a book's rules in table order against one header, and allLegendEntries lists
 * every entry a book can produce. The remaining functions answer single questions about an entry
 * or a header. Code types without a Book give empty or negative results.
 */
#include "display/color_codes.h"

#include <algorithm>
#include <span>

namespace kes::display {
namespace {

// Text number n is element n. The rules, legendText and the Book sticky entries all index into
// this order, so elements must not be reordered or removed.
constexpr std::string_view kIcd9Texts[] = {
    "Not Primary Diagnosis",
    "Unspecified Code",
    "Other Specified Code",
    "Third Digit Code Required",
    "Fourth Digit Code Required",
    "Fifth Digit Code Required",
    "Non-OR Procedure Affecting DRGs",
    "Valid OR Procedure",
    "Noncovered",
    "Female Diagnosis",
    "Male Diagnosis",
    "Adult Diagnosis",
    "Newborn Diagnosis",
    "Pediatric Diagnosis",
    "Maternity Diagnosis",
    "New Code",
    "Revised Code",
    "Manifestation Code - Not a Primary Diagnosis",
    "Medicare Secondary Payer Primary Diagnosis",
    "V Code as Primary Diagnosis",
    "V Code as Secondary Diagnosis",
    "Bilateral Procedure",
    "Comorbidity or Complication",
    "Limited Coverage",
    "Sticky Notes",
    "New Code (Mid-Year Change)",
    "Revised code (Mid-Year Change)",
};

constexpr std::string_view kCptTexts[] = {
    "Add-on Code - AMA",
    "Add-on Code - Velmo",
    "Modifier -51 exempt",
    "Nonspecific code",
    "New code",
    "Revised code",
    "Reinstated code",
    "Resequenced code",
    "New Code (Mid-Year Change)",
    "Revised code (Mid-Year Change)",
    "Reinstated code (Mid-Year Change)",
    "Female Procedure",
    "Male Procedure",
    "Age Restrictions",
    "Maternity",
    "Commonly Miscoded Procedure",
    "Multiple Surgery Reduction Applies",
    "Multiple Procedure Reduction Guidelines Applies",
    "Bilateral Surgery Allowed",
    "Assist-at-Surgery Allowed",
    "Co-Surgery Allowed",
    "Team Surgery Allowed",
    "Medicare Policies Apply - Special Coverage Instructions",
    "Carrier Priced",
    "Sticky Notes",
    "Service Not Covered by Medicare",
    "Modifier -63 exempt",
    "Conscious Sedation",
};

constexpr std::string_view kIcd10Texts[] = {
    "3rd Character Required",
    "4th Character Required",
    "5th Character Required",
    "6th Character Required",
    "7th Character Required",
    "7th Character Required, place holder x must fill empty characters",
    "New Code",
    "Revised Code",
    "Male Diagnosis",
    "Female Diagnosis",
    "Adult Diagnosis",
    "Newborn Diagnosis",
    "Pediatric Diagnosis",
    "Maternity Diagnosis",
    "Unspecified Code",
    "Other Specified Code",
    "Questionable PDx",
    "Unacceptable Principal Dx (for Inpatient Services)",
    "Manifestation Code - Not a Primary Diagnosis",
    "Mapping to ICD-9 Code(s)",
    "Hospital Acquired Condition",
    "Conditional Hospital Acquired Condition",
    "Medicare Secondary Payer Primary Diagnosis",
    "V Code as Primary Diagnosis",
    "HIV - HIV Related Dx (IP)",
    "Comorbidity or Complication",
    "MCC - Major Complication (IP)",
    "Sticky Notes",
    "New Code (Mid-Year Change)",
    "Revised code (Mid-Year Change)",
    "Reinstated code (Mid-Year Change)",
    "Reinstated code",
    "Noncovered by Medicare",
    "Non-OR Procedure Affecting DRGs",
    "Duplicate Primary Diagnosis",
};

constexpr std::string_view kHcpcsTexts[] = {
    "Not covered by or valid for Medicare",
    "Medicare Policies Apply - Special Coverage Instructions",
    "Carrier discretion",
    "New code",
    "New code (Mid-Year Change)",
    "Revised code",
    "Revised code (Mid-Year Change)",
    "Reinstated code",
    "Reinstated code (Mid-Year Change)",
    "Quantity alert",
    "Sticky Notes",
    "Special Coverage Instructions",
};

// One decoding rule: the field of W1 or W2 from bit `low` to bit `high` adds the entry
// (icon, text) when its value is in `values` (bit v set for value v). With `plusValue` the
// value is added to both numbers (fields whose values map onto consecutive entries).
struct Rule {
  // 1 selects W1; any other value selects W2.
  int word;
  int low, high;
  // Bit v set accepts field value v, so values of 32 and above can never match.
  uint32_t values;
  int icon, text;
  // With plusValue, the field value is added to both numbers. For example, the ICD-9 age rule with
  // value 2 gives icon 8 and text 12, "Newborn Diagnosis".
  bool plusValue = false;
};

// Builds the value set at compile time; every listed value must be below 32.
constexpr uint32_t v(std::initializer_list<int> values) {
  uint32_t set = 0;
  for (int x : values) set |= 1u << x;
  return set;
}
// For a one-bit field: accepts value 1.
constexpr uint32_t kSet = 1u << 1;         // a single bit that is set
// Every bit but bit 0, so any value from 1 to 31 matches.
constexpr uint32_t kNonZero = ~1u;         // any value but 0

// W1 bits 0-2 map 1 and 4 to text 4, 2 to text 5, and 3 to text 3, the digit-required texts;
// codeNeedsFurtherDigit tests the same bits.
constexpr Rule kIcd9Rules[] = {
    {1, 0, 2, v({1, 4}), 12, 4},  {1, 0, 2, v({2}), 13, 5},    {1, 0, 2, v({3}), 11, 3},
    {1, 3, 6, v({1}), 3, 15},     {1, 3, 6, v({2}), 4, 16},    {1, 3, 6, v({3}), 3, 25},
    {1, 3, 6, v({4}), 4, 26},     {1, 7, 9, v({1, 2, 3, 4}), 6, 10, true},
    {1, 10, 11, v({1}), 5, 10},   {1, 10, 11, v({2, 3}), 6, 9}, {1, 12, 12, kSet, 18, 22},
    {1, 13, 14, v({1, 3}), 1, 1}, {1, 13, 14, v({2, 3}), 2, 2}, {1, 15, 16, v({1}), 0, 17},
    {1, 15, 16, v({2}), 14, 18},  {1, 17, 18, v({1}), 16, 19}, {1, 17, 18, v({2}), 17, 20},
    {1, 23, 23, kSet, 21, 21},    {1, 19, 20, v({1, 2, 3}), 18, 5, true},
    {1, 21, 22, v({1}), 22, 8},   {1, 21, 22, v({2}), 23, 23},
};

// Rules may share an entry: value 1 of bits 0-6 and bit 31 both give icon 4, text 4 ("New code"),
// and decodeLegend keeps both.
constexpr Rule kCptRules[] = {
    {1, 9, 9, kSet, 2, 2},         {1, 10, 11, v({1}), 0, 0},  {1, 10, 11, v({2}), 1, 1},
    {1, 12, 12, kSet, 3, 3},       {1, 0, 6, v({1}), 4, 4},    {1, 0, 6, v({2}), 5, 5},
    {1, 0, 6, v({3}), 4, 8},       {1, 0, 6, v({4}), 5, 9},    {1, 0, 6, v({5}), 6, 6},
    {1, 0, 6, v({6}), 6, 10},      {1, 7, 8, v({1}), 11, 14},  {1, 7, 8, v({2}), 10, 13},
    {1, 13, 14, v({2}), 9, 11},    {1, 13, 14, v({1, 3}), 8, 12},
    {1, 21, 21, kSet, 14, 23},     {1, 15, 15, kSet, 14, 16},  {1, 16, 16, kSet, 14, 17},
    {1, 17, 17, kSet, 14, 18},     {1, 18, 18, kSet, 14, 19},  {1, 19, 19, kSet, 14, 20},
    {1, 20, 20, kSet, 14, 21},     {1, 22, 22, kSet, 14, 25},  {1, 23, 23, kSet, 16, 26},
    {1, 24, 24, kSet, 17, 27},     {1, 25, 25, kSet, 7, 7},    {1, 31, 31, kSet, 4, 4},
};

// Bit 26 gives text 1, the entry that isMedicarePolicyEntry recognises.
constexpr Rule kHcpcsRules[] = {
    {1, 26, 26, kSet, 7, 1},    {1, 0, 6, v({1}), 3, 3},    {1, 0, 6, v({2}), 4, 5},
    {1, 0, 6, v({3}), 3, 4},    {1, 0, 6, v({4}), 4, 6},    {1, 0, 6, v({5}), 5, 7},
    {1, 0, 6, v({6}), 5, 8},    {1, 27, 30, v({1}), 1, 2},  {1, 27, 30, v({2}), 0, 0},
    {1, 27, 30, v({4}), 2, 11}, {1, 31, 31, kSet, 6, 9},
};

// Values 4 to 8 of W1 bits 7-14 give the "Nth Character Required" texts 1 to 5; isBillableLine
// counts a line as billable only when that field is 0.
constexpr Rule kIcd10Rules[] = {
    {1, 23, 24, v({1}), 0, 18},  {1, 23, 24, v({2}), 18, 22}, {1, 7, 14, v({4}), 13, 1},
    {1, 7, 14, v({5}), 14, 2},   {1, 7, 14, v({6}), 15, 3},   {1, 7, 14, v({7}), 17, 4},
    {1, 7, 14, v({8}), 16, 5},   {1, 0, 6, v({1}), 3, 6},     {1, 0, 6, v({2}), 4, 7},
    {1, 0, 6, v({3}), 3, 28},    {1, 0, 6, v({4}), 4, 29},    {1, 0, 6, v({5}), 5, 31},
    {1, 0, 6, v({7}), 5, 30},    {1, 15, 18, v({1, 2, 3, 4}), 7, 9, true},
    {1, 19, 20, v({1}), 6, 8},   {1, 19, 20, v({2, 3}), 7, 9}, {1, 21, 21, kSet, 21, 25},
    {1, 30, 30, kSet, 27, 26},   {2, 3, 3, kSet, 1, 14},      {2, 2, 2, kSet, 2, 15},
    {1, 25, 26, kNonZero, 19, 23}, {1, 27, 27, kSet, 24, 24},  {2, 1, 1, kSet, 25, 20},
    {2, 0, 0, kSet, 26, 21},     {1, 31, 31, kSet, 28, 16},   {1, 22, 22, kSet, 20, 17},
    {1, 28, 29, kNonZero, 29, 32}, {2, 4, 4, kSet, 23, 19},
};

struct Book {
  std::span<const std::string_view> texts;
  std::span<const Rule> rules;
  LegendEntry sticky;
};

const Book* bookOf(uint32_t codeType) {
  // Each sticky entry's text number points at the "Sticky Notes" element of its table: 24, 24, 10
  // and 27.
  static const Book icd9{kIcd9Texts, kIcd9Rules, {24, 24}};
  static const Book cpt{kCptTexts, kCptRules, {18, 24}};
  static const Book hcpcs{kHcpcsTexts, kHcpcsRules, {8, 10}};
  static const Book icd10{kIcd10Texts, kIcd10Rules, {30, 27}};
  // ICD-9-CM volumes 1-2 and 3 share one book; any other type gets none.
  switch (codeType) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: return &icd9;
    case CT_CPT: return &cpt;
    case CT_HCPCS: return &hcpcs;
    case CT_ICD10CM: return &icd10;
    default: return nullptr;
  }
}

uint32_t fieldValue(uint32_t word, int low, int high) {
  const int width = high - low + 1;
  // Shifting 1u by 32 is undefined in C++, so a full-word field takes the all-ones mask directly.
  const uint32_t mask = width >= 32 ? ~0u : (1u << width) - 1;
  return (word >> low) & mask;
}

}  // namespace

std::string_view legendText(uint32_t codeType, int textNumber) {
  const Book* book = bookOf(codeType);
  // Unknown code types and out-of-range numbers give "UnKnown".
  if (!book || textNumber < 0 || size_t(textNumber) >= book->texts.size()) return "UnKnown";
  return book->texts[size_t(textNumber)];
}

int legendTextCount(uint32_t codeType) {
  const Book* book = bookOf(codeType);
  return book ? static_cast<int>(book->texts.size()) : 0;
}

std::vector<LegendEntry> decodeLegend(uint32_t codeType, const LineHeader& header, bool stickyNote) {
  std::vector<LegendEntry> entries;
  const Book* book = bookOf(codeType);
  if (!book) return entries;
  for (const Rule& rule : book->rules) {
    const uint32_t value = fieldValue(rule.word == 1 ? header.w1 : header.w2, rule.low, rule.high);
    // Values of 32 or more are skipped before the shift, which would otherwise be undefined; a
    // value whose bit is clear in the set adds nothing.
    if (value >= 32 || (rule.values & (1u << value)) == 0) continue;
    const int add = rule.plusValue ? static_cast<int>(value) : 0;
    // Entries come out in rule order and are not deduplicated.
    entries.push_back({rule.icon + add, rule.text + add});
  }
  // The sticky entry goes last, so it is the first one lost when the list is cut to
  // kMaxLegendEntries.
  if (stickyNote) entries.push_back(book->sticky);
  if (entries.size() > kMaxLegendEntries) entries.resize(kMaxLegendEntries);
  return entries;
}

std::vector<LegendEntry> allLegendEntries(uint32_t codeType) {
  std::vector<LegendEntry> entries;
  const Book* book = bookOf(codeType);
  if (!book) return entries;
  auto add = [&](LegendEntry e) {
    // Deduplicates with LegendEntry's == and keeps the first position, so the CPT "New code" entry
    // that two rules share appears once.
    if (std::find(entries.begin(), entries.end(), e) == entries.end()) entries.push_back(e);
  };
  for (const Rule& rule : book->rules) {
    if (!rule.plusValue) {
      add({rule.icon, rule.text});
      continue;
    }
    // A plusValue rule is expanded over each accepted value from 1 to 31; value 0 is not tried.
    for (int value = 1; value < 32; ++value)
      if (rule.values & (1u << value)) add({rule.icon + value, rule.text + value});
  }
  // The sticky entry is listed last, unless a rule already produced it.
  add(book->sticky);
  return entries;
}

LegendEntry stickyNoteEntry(uint32_t codeType) {
  const Book* book = bookOf(codeType);
  // {-1, -1} marks a code type without a book.
  return book ? book->sticky : LegendEntry{-1, -1};
}

bool isStickyNoteEntry(uint32_t codeType, const LegendEntry& entry) {
  const Book* book = bookOf(codeType);
  // Matches on the text number only, so any icon paired with the sticky text counts.
  return book && entry.text == book->sticky.text;
}

bool isMedicarePolicyEntry(uint32_t codeType, const LegendEntry& entry) {
  // Text 1 of the HCPCS table is the Medicare-policies text.
  return codeType == CT_HCPCS && entry.text == 1;
}

bool isAddOnEntry(uint32_t codeType, const LegendEntry& entry) {
  // Texts 0 and 1 of the CPT table are the two add-on texts.
  return codeType == CT_CPT && (entry.text == 0 || entry.text == 1);
}

bool codeNeedsFurtherDigit(uint32_t codeType, const LineHeader& header) {
  // Bits 0-2 of W1 hold the ICD-9 digit-required field; any non-zero value there means the code
  // needs another digit.
  return (codeType == CT_ICD9_VOL12 || codeType == CT_ICD9_VOL3) && (header.w1 & 0x7) != 0;
}

bool isBillableLine(uint32_t codeType, const LineHeader& header) {
  // For ICD-10-CM, a line is billable only when bits 7-14, the character-required field, are 0.
  // CPT and HCPCS never need a further digit here, so their lines are always billable.
  if (codeType == CT_ICD10CM) return fieldValue(header.w1, 7, 14) == 0;
  return !codeNeedsFurtherDigit(codeType, header);
}

bool isBlueLine(uint32_t codeType, const LineHeader& header) {
  // 0x2000000 is W1 bit 25 for ICD-9-CM, and 0x20 is W2 bit 5 for ICD-10-CM; other types never
  // qualify.
  if (codeType == CT_ICD9_VOL12 || codeType == CT_ICD9_VOL3) return (header.w1 & 0x2000000) != 0;
  if (codeType == CT_ICD10CM) return (header.w2 & 0x20) != 0;
  return false;
}

}  // namespace kes::display
