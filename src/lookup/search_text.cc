/*
 * Holds the text steps of the lookup search. checkSearchText rules on empty, overlong or
 * where-am-I input. readCodeFormat and typedCode turn a typed code into a packed code, settling V
 * codes from the mode's primary option where possible. cleanSearchText and categoryMask prepare
 * the word search; indexHitTypes probes the alphabetic indexes; splitMappedText and
 * readSearchOptions read the mapping edit and the preferences.
 */
#include "lookup/search_text.h"

#include <cctype>

#include "codes/keslib.h"
#include "lookup/search_modes.h"
#include "search/index_search.h"
#include "settings/settings_keys.h"

namespace kes::lookup {
namespace {

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isSign(char c) { return c == '+' || c == '-'; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

}  // namespace

TextCheck checkSearchText(std::string_view text) {
  // Emptiness is judged on the trimmed text but length on the raw text. So 200 blanks read as
  // Empty, not TooLong, and blanks around real words count toward the 127 limit.
  if (trimmed(text).empty()) return TextCheck::Empty;
  if (text.size() > kMaxSearchText) return TextCheck::TooLong;
  const std::string l = lower(trimmed(text));
  if (l == "whereami" || l == "where am i") return TextCheck::WhereAmI;
  return TextCheck::Ok;
}

CodeReading readCodeFormat(std::string_view upperText, uint32_t modeMask, std::string_view primaryOption) {
  CodeReading r;
  r.format = Keslib::getCodeFormat(upperText);
  // Only the exact dual mask of modes 1, 8 and 9 gets here. Mode 1 reads a V code listed in both
  // sets as ICD-9 and mode 8 as ICD-10. Mode 9's option matches neither, so the user is still
  // asked.
  if (r.format == CF_V_BOTH && modeMask == (CT_ICD9_VOL12 | CT_ICD10CM)) {
    if (primaryOption == kIcd9Primary) r.format = r.resolvedSet = CF_ICD9;
    else if (primaryOption == kIcd10Primary) r.format = r.resolvedSet = CF_ICD10;
  }
  if (r.format == CF_V_BOTH || r.format == CF_V_UNLISTED) {
    r.ask = true;
    r.askWithCancel = r.format == CF_V_UNLISTED;
  }
  return r;
}

PackedCode typedCode(std::string_view upperText, int format) {
  return format == CF_ICD10 ? PackedCode::FromTextAs(upperText, 4) : PackedCode::FromText(upperText);
}

std::string cleanSearchText(std::string_view text) {
  text = text.substr(0, 255);
  std::string t;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '\'' || isSign(c)) t += c;
  auto at = [&](size_t i) { return i < t.size() ? t[i] : '\0'; };
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (!isSign(c)) {
      out += c;
      continue;
    }
    // In "non-healing" the hyphen follows n and comes before h and e, so the loop skips to the
    // last letter before the next blank and drops "-healing". In "type-2" the 2 is no letter, so
    // the hyphen becomes a blank.
    const bool blankAfter = at(i + 1) == ' ';
    const bool startsWord = i == 0 || t[i - 1] == ' ';
    const bool xRay = c == '-' && i > 0 && (t[i - 1] == 'X' || t[i - 1] == 'x') && (at(i + 1) == 'R' || at(i + 1) == 'r');
    if (startsWord || xRay) {
      out += c;
    } else if (c == '-' && i > 0 && isLetter(t[i - 1]) && isLetter(at(i + 1)) && isLetter(at(i + 2))) {
      while (i + 1 < t.size() && t[i + 1] != ' ') ++i;  // the rest of the word goes too
      continue;
    } else {
      out += ' ';
    }
    if (blankAfter) ++i;
  }
  return out;
}

uint32_t categoryMask(int includes, int defaultSearchAll, uint32_t modeMask) {
  return static_cast<uint32_t>(includes == 31 ? defaultSearchAll : includes) & modeMask;
}

uint32_t indexHitTypes(kes::search::CIFSearch& search, const std::string& text, uint32_t mask) {
  auto hasEntries = [&](uint32_t type) {
    std::string query = text;
    return search.search(query, type, true, nullptr) > 0;
  };
  // The first of these three books with entries is returned alone; HCPCS and ICD-10-CM are then
  // not probed at all.
  for (uint32_t type : {CT_ICD9_VOL12, CT_ICD9_VOL3, CT_CPT})
    if ((mask & type) && hasEntries(type)) return type;
  // Books outside the search's code types have no page in the index results.
  uint32_t types = 0;
  for (uint32_t type : {CT_HCPCS, CT_ICD10CM})
    if ((mask & type) && hasEntries(type)) types |= type;
  return types;
}

MappedCode splitMappedText(std::string_view text) {
  MappedCode mapped;
  if (text.empty()) return mapped;
  // The code ends at the first blank or hyphen, and the description is taken from after the first
  // hyphen. Text with no hyphen gives a code and an empty description.
  mapped.code = std::string(text.substr(0, text.find_first_of(" -")));
  const size_t hyphen = text.find('-');
  if (hyphen != std::string_view::npos) {
    std::string_view rest = text.substr(hyphen + 1);
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);  // the separator's blank
    mapped.description = std::string(rest);
  }
  return mapped;
}

SearchOptions readSearchOptions(std::string_view modeSection) {
  SearchOptions o;
  o.defaultIndex = readPreference(keys::kDefaultIndex);
  o.includes = readPreference(keys::kIncludes);
  o.defaultSearchAll = readPreference(keys::kDefaultSearchAll);
  o.defaultOption = readPreference(keys::kDefaultOption);
  o.viewResultsBy = readPreference(keys::kViewResultsBy);
  o.copyOption = readPreference(keys::kCopyOption);
  o.viewCode = readPreference(keys::kViewCode);
  o.viewBookmark = readPreference(keys::kViewBookmark);
  // Index search is on only when the mode section's value is exactly 1.
  o.indexSearch = readUserInt(modeSection, keys::kDoIndexSearchKey, keys::kDoIndexSearchDefault,
                              keys::kPreferenceUser) == 1;
  return o;
}

}  // namespace kes::lookup
