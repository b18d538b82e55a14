/*
 * Parses the tab-separated CPT input into ranges of codes under their section headings, and turns
 * each code's comma-separated keywords into a flag word. parseCptFile reads the lines once and
 * keeps the stack of open SECTION headings. The first CODE line after any SECTION line starts a
 * new range holding a copy of that stack, and the CODE lines after it join that range. Each bad
 * line becomes a ParseIssue with its line number and is skipped, so the result holds only lines
 * that passed every check. cptFlagsWord reads each CODE line's flag column.
 */
#include "sources/cpt/cpt_file.h"

#include <cctype>
#include <unordered_set>

#include "codes/packed_code.h"
#include "io/text.h"
#include "model/line_flags.h"

namespace kesdata {
namespace {

// A keyword writes `value` into the bit field from `low` to `high` of the flag word through
// setField. Several keywords share one field, such as the change keywords.
struct Keyword {
  const char* name;
  int low, high;
  uint32_t value;
};

const Keyword kKeywords[] = {
    {"new", cpt::kChangeLow, cpt::kChangeHigh, kChangeNew},
    {"revised", cpt::kChangeLow, cpt::kChangeHigh, kChangeRevised},
    {"new-midyear", cpt::kChangeLow, cpt::kChangeHigh, kChangeNewMidYear},
    {"revised-midyear", cpt::kChangeLow, cpt::kChangeHigh, kChangeRevisedMidYear},
    {"reinstated", cpt::kChangeLow, cpt::kChangeHigh, kChangeReinstated},
    {"reinstated-midyear", cpt::kChangeLow, cpt::kChangeHigh, 6},
    {"maternity", cpt::kMaternityAgeLow, cpt::kMaternityAgeHigh, 1},
    {"age", cpt::kMaternityAgeLow, cpt::kMaternityAgeHigh, 2},
    {"addon", cpt::kAddOnLow, cpt::kAddOnHigh, 1},
    {"addon-own", cpt::kAddOnLow, cpt::kAddOnHigh, 2},
    {"female", cpt::kSexLow, cpt::kSexHigh, 2},
    {"male", cpt::kSexLow, cpt::kSexHigh, 1},
};

// Each name ORs a single bit into the word, so any number of these keywords combine.
const struct {
  const char* name;
  uint32_t bit;
} kBits[] = {
    {"mod51-exempt", cpt::kMod51Exempt},
    {"nonspecific", cpt::kNonspecific},
    {"multiple-surgery", cpt::kMultipleSurgery},
    {"multiple-procedure", cpt::kMultipleProcedure},
    {"bilateral", cpt::kBilateral},
    {"assistant", cpt::kAssistant},
    {"cosurgery", cpt::kCoSurgery},
    {"team", cpt::kTeamSurgery},
    {"carrier-priced", cpt::kCarrierPriced},
    {"not-covered", cpt::kNotCovered},
    {"mod63-exempt", cpt::kMod63Exempt},
    {"sedation", cpt::kConsciousSedation},
    {"resequenced", cpt::kResequenced},
};

// Needs four digits then a digit or capital letter, so "99213" or "0001F" pass the shape test. The
// packed form must also be valid and of type CT_CPT.
bool isCptCode(std::string_view code) {
  if (code.size() != 5) return false;
  for (size_t i = 0; i < 4; ++i)
    if (!std::isdigit(static_cast<unsigned char>(code[i]))) return false;
  char last = code[4];
  if (!std::isdigit(static_cast<unsigned char>(last)) && !std::isupper(static_cast<unsigned char>(last)))
    return false;
  PackedCode packed = PackedCode::FromText(code);
  return packed.IsValid() && packed.CodeType() == CT_CPT;
}

// Requires a code of at least five characters. Returns 0 for an all-digit code, so all-digit codes
// compare equal here.
char trailingLetter(std::string_view code) {
  return std::isupper(static_cast<unsigned char>(code[4])) ? code[4] : 0;
}

bool cleanText(std::string_view text) { return text.find('|') == std::string_view::npos; }

}  // namespace

// The outputs are cleared first, so "-", an empty list or a failure never leaves values from an
// earlier call. On failure the bits set by earlier words in the list remain in `flags1`. Example:
// "new, bilateral" writes kChangeNew into the change field and ORs in kBilateral.
bool cptFlagsWord(std::string_view keywords, uint32_t* flags1, bool* heading, std::string* bad) {
  *flags1 = 0;
  *heading = false;
  keywords = trim(keywords);
  if (keywords == "-" || keywords.empty()) return true;
  for (std::string_view word : split(keywords, ',')) {
    // Words are trimmed, so blanks after commas are allowed. An empty word, as in "new,,male",
    // matches nothing and fails with `bad` empty.
    word = trim(word);
    bool known = false;
    if (word == "heading") {
      *heading = known = true;
    }
    for (const Keyword& k : kKeywords)
      if (word == k.name) {
        setField(*flags1, k.low, k.high, k.value);
        known = true;
      }
    for (const auto& b : kBits)
      if (word == b.name) {
        *flags1 |= b.bit;
        known = true;
      }
    if (!known) {
      *bad = std::string(word);
      return false;
    }
  }
  return true;
}

CptFile parseCptFile(std::string_view text, ParseIssues* issues) {
  CptFile out;
  std::vector<CptHeadingLine> current;  // the open headings, levels 1..n
  bool rangeOpen = false;               // a SECTION line was seen since the last range began
  std::unordered_set<std::string> seen;
  // The callback returns true to go on to the next line. Each `return fail(...), true` records the
  // issue and skips the rest of that line.
  forEachLine(text, [&](std::string_view line, size_t number) {
    // Only a '#' in the first column marks a comment line.
    if (trim(line).empty() || line[0] == '#') return true;
    auto f = split(line, '\t');
    auto fail = [&](std::string why) { issues->push_back({number, std::move(why)}); };
    if (f[0] == "VERSION") {
      if (f.size() != 2 || trim(f[1]).empty()) return fail("VERSION needs one text"), true;
      out.version = std::string(trim(f[1]));
    } else if (f[0] == "SECTION") {
      // A level is read only from exactly three fields with a one-character level; otherwise it is
      // 0. The `level < 1` test then short-circuits before f[2] is read.
      int level = f.size() == 3 && f[1].size() == 1 ? f[1][0] - '0' : 0;
      if (level < 1 || level > 4 || trim(f[2]).empty() || !cleanText(f[2]))
        return fail("SECTION needs a level 1-4 and a title without '|'"), true;
      // A level may rise by one at most. With headings 1 and 2 open, level 3 is accepted and level
      // 4 fails.
      if (level > static_cast<int>(current.size()) + 1)
        return fail("SECTION level " + std::to_string(level) + " without a level " +
                    std::to_string(level - 1) + " before it"), true;
      // Drops the open headings at and below the new level. With levels 1, 2 and 3 open, a new
      // level 2 keeps level 1 and replaces the rest.
      current.resize(level - 1);
      current.push_back({level, std::string(trim(f[2]))});
      rangeOpen = true;
    } else if (f[0] == "CODE") {
      if (f.size() != 5) return fail("CODE needs code, flags, short and full description"), true;
      std::string code(trim(f[1]));
      CptCodeLine c;
      std::string bad;
      if (!isCptCode(code)) return fail("not a CPT code: \"" + code + "\""), true;
      if (!cptFlagsWord(f[2], &c.flags1, &c.heading, &bad)) return fail("unknown flag \"" + bad + "\""), true;
      if (trim(f[4]).empty() || !cleanText(f[3]) || !cleanText(f[4]))
        return fail("empty full description or a '|' in a description"), true;
      if (current.empty()) return fail("CODE before the first SECTION line"), true;
      if (!seen.insert(code).second) return fail("code " + code + " listed twice"), true;
      // The first CODE line after a SECTION line copies the whole heading stack into a new range.
      // back() is then valid, because a non-empty stack means a SECTION line came first.
      if (rangeOpen) out.ranges.push_back({current, {}});
      rangeOpen = false;
      CptRange& range = out.ranges.back();
      // Every code in a range must share its first code's trailing letter. A range begun by
      // "99201" rejects "0001F".
      if (!range.codes.empty() && trailingLetter(range.codes.front().code) != trailingLetter(code))
        return fail("code " + code + " has another trailing letter than its range"), true;
      c.code = code;
      c.shortText = std::string(trim(f[3]));
      c.longText = std::string(trim(f[4]));
      range.codes.push_back(std::move(c));
    } else {
      fail("unknown record \"" + std::string(f[0]) + "\"");
    }
    return true;
  });
  return out;
}

}  // namespace kesdata
