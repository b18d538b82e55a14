/*
 * Classifies typed code texts and packed codes. getCodeFormat upper-cases at most nine characters
 * and lets the three process-wide V-code sets decide any text shaped like a V code; with empty
 * sets, every such shape is CF_V_UNLISTED. Other texts are judged by length, dots and which
 * positions hold digits or letters. findFirstCode splits a line into tokens, runs each through
 * getCodeFormat and packs the first one that has a format.
 */
#include "codes/keslib.h"

#include <cctype>
#include <cstring>
#include <string>

#include "codes/v_code_lists.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"

namespace Keslib {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// An upper-cased, zero-padded copy of the first 9 characters.
struct UpperText {
  char t[16] = {};
  int len = 0;
  explicit UpperText(std::string_view text) {
    for (char c : text) {
      if (c == 0 || len == 9) break;
      t[len++] = char(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  bool hasDot() const { return std::memchr(t, '.', size_t(len)) != nullptr; }
};

// 2 when the text ends at t[k] or has a dot there followed by one or two digits.
int tailTest(const char* t, int k) {
  // Example: for 250.01 with k = 3 there is a dot, then 0 and 1, so the result is CF_ICD9. For
  // 2501 there is a 1 at t[3], so the result is CF_NONE.
  if (t[k] == 0) return CF_ICD9;
  if (t[k] == '.' && isDigit(t[k + 1]) && (t[k + 2] == 0 || isDigit(t[k + 2]))) return CF_ICD9;
  return CF_NONE;
}

// Words shaped like codes that are never read as codes.
constexpr const char* kExcludedWords[] = {"B12"};

bool isExcludedWord(std::string_view t) {
  for (const char* word : kExcludedWords)
    if (t == word) return true;
  return false;
}

// CPT section bits, in the order the tests are made.
uint32_t cptSection(const std::string& text) {
  // The letter tests come first, so 0101T gets 128 even though its leading digits alone would give
  // section 1.
  if (text.size() >= 5 && text[4] == 'T') return 128;
  if (text.size() >= 5 && text[4] == 'M') return 64;
  long number = 0;
  for (size_t i = 0; i < text.size() && isDigit(text[i]) && number < 1000000; ++i)
    number = number * 10 + (text[i] - '0');
  if (number >= 99201 && number <= 99499) return 32;
  // This range is tested before the overlapping 90281–99199 range, so 99135 gets 1, not 16. For
  // 0001F the number stops at F, reads as 1 and gets 0.
  if ((number >= 100 && number <= 1999) || (number >= 99100 && number <= 99140)) return 1;
  if (number >= 10021 && number <= 69979) return 2;
  if (number >= 70010 && number <= 79999) return 4;
  if (number >= 80048 && number <= 89399) return 8;
  if ((number >= 90281 && number <= 99199) || (number >= 99500 && number <= 99600)) return 16;
  return 0;
}

uint32_t hcpcsSection(char first) {
  static constexpr char kLetters[] = "ABCDEGHJKLMPQRSTV";
  // A letter's place in kLetters shifts 4096: A gives 4096, J (place 7) gives 0x80000, and an
  // unlisted letter such as F gives 0. A zero character is kept from strchr, which would match the
  // terminator.
  const char* at = first ? std::strchr(kLetters, first) : nullptr;
  return at ? 4096u << (at - kLetters) : 0;
}

}  // namespace

bool isVCodeShape(std::string_view upperText) {
  auto at = [&](size_t i) { return i < upperText.size() ? upperText[i] : '\0'; };
  size_t len = upperText.size();
  // Only lengths 3, 5 and 6 qualify, and the longer two need a dot. V10, V10.1 and V10.11 qualify,
  // while V2020 has no dot and is left to the five-character test.
  if (at(0) != 'V' || !isDigit(at(1)) || len >= 7) return false;
  bool dot = upperText.find('.') != std::string_view::npos;
  if (len == 3) return !isLetter(at(1)) && !isLetter(at(2));
  if (len == 5) return dot && !isLetter(at(1)) && !isLetter(at(2)) && !isLetter(at(4));
  if (len == 6)
    return dot && !isLetter(at(1)) && !isLetter(at(2)) && !isLetter(at(4)) && !isLetter(at(5));
  return false;
}

int getCodeFormat(std::string_view text) {
  UpperText u(text);
  const char* t = u.t;
  const int len = u.len;
  if (len < 2) return CF_NONE;

  std::string_view view(t, size_t(len));
  if (isVCodeShape(view)) {
    const auto& lists = kes::vCodeLists();
    if (lists.overlap.count(view)) return CF_V_BOTH;
    if (lists.icd9.count(view)) return CF_ICD9;
    if (lists.icd10.count(view)) return CF_ICD10;
    return CF_V_UNLISTED;
  }

  // With five characters, three digits and a final letter make CPT whatever comes first (0001F).
  // Four final digits make CPT after a digit, HCPCS after a letter (J1234), and nothing otherwise
  // (#1234).
  if (len == 5) {
    if (isDigit(t[1]) && isDigit(t[2]) && isDigit(t[3]) && isUpperLetter(t[4])) return CF_CPT;
    if (isDigit(t[1]) && isDigit(t[2]) && isDigit(t[3]) && isDigit(t[4])) {
      if (isDigit(t[0])) return CF_CPT;
      return isUpperLetter(t[0]) ? CF_HCPCS : CF_NONE;
    }
  }

  // Below four characters, V texts and excluded words are settled first. A letter then a digit is
  // ICD-10-CM, and two leading digits are ICD-9-CM, so 12X counts.
  if (len < 4) {
    if (t[0] == 'V' || isExcludedWord(view))
      return t[0] == 'V' && isDigit(t[1]) && isDigit(t[2]) ? CF_ICD9 : CF_NONE;
    if (isUpperLetter(t[0]) && isDigit(t[1])) return CF_ICD10;
    return isDigit(t[0]) && isDigit(t[1]) ? CF_ICD9 : CF_NONE;
  }

  if (!isDigit(t[0]) && t[0] != 'V' && t[0] != 'E' && u.hasDot()) return CF_ICD10;

  if (t[0] == 'V') {
    if (isDigit(t[1]) && len > 6) return CF_ICD10;
    if (!isDigit(t[1]) || !isDigit(t[2])) return CF_NONE;
    return tailTest(t, 3);
  }
  if (t[0] == 'E') {
    if (t[3] == '.') return CF_ICD10;
    if (!isDigit(t[1]) || !isDigit(t[2]) || !isDigit(t[3])) return CF_NONE;
    return tailTest(t, 4);
  }
  if (isDigit(t[0]) && isDigit(t[1]) && isDigit(t[2])) return tailTest(t, 3);
  if (isDigit(t[0]) && isDigit(t[1])) return tailTest(t, 2);
  return CF_NONE;
}

int loadOverlapVCodes() {
  if (!kes::readVCodeFile(kes::programPath("data/overlapvcodes.dat"), kes::vCodeLists().overlap)) {
    kes::showMessage("Overlap codes file not loaded", "", kes::Icon::Warning);
    return -1;
  }
  return 1;
}

int loadVCodeLists() {
  auto& lists = kes::vCodeLists();
  // Both files are read before the results are combined, so one missing list does not stop the
  // other from loading. No message is shown here.
  bool icd9 = kes::readVCodeFile(kes::programPath("data/I9V1VCodes.dat"), lists.icd9);
  bool icd10 = kes::readVCodeFile(kes::programPath("data/I10VCodes.dat"), lists.icd10);
  return icd9 && icd10 ? 1 : -1;
}

uint32_t getCodeSection(const PackedCode& code) {
  const std::string text = code.ToText();
  switch (code.CodeType()) {
    case CT_ICD9_VOL12:
      if (text[0] == 'E') return 1024;
      if (text[0] == 'V') return 512;
      return 256;
    case CT_ICD10CM: return 256;
    case CT_ICD9_VOL3: return 2048;
    case CT_CPT: return cptSection(text);
    case CT_HCPCS: return hcpcsSection(text[0]);
    default: return 0;
  }
}

int getCategoryClass(std::string_view text) {
  if (text.size() > 10) {
    kes::showMessage("Invalid code length, Please re-enter the code.", "", kes::Icon::Warning);
    return 0;
  }
  text = text.substr(0, text.find('.'));
  if (!text.empty() && text[0] == '/') text.remove_prefix(1);
  return text.size() <= 2 ? 3 : 1;
}

PackedCode findFirstCode(std::string_view line, bool preferIcd10) {
  std::string token;
  auto take = [&](PackedCode& out) {
    int format = getCodeFormat(token);
    if (format == CF_NONE) return false;
    // With preferIcd10, an overlap V code is packed as kind 16, which FromTextAs reads in the
    // ICD-10-CM form.
    out = format == CF_V_BOTH && preferIcd10 ? PackedCode::FromTextAs(token, 16)
                                             : PackedCode::FromText(token);
    return true;
  };
  PackedCode code;
  for (char c : line) {
    if (c == '\t') c = ' ';
    // Tabs count as blanks, and these separators end a token. An opening bracket is dropped only
    // at the start of a token; an opening parenthesis stays in it, so (99213) yields no code.
    if (c == ' ' || c == ',' || c == '-' || c == ']' || c == ')') {
      if (take(code)) return code;
      token.clear();
    } else if (!(c == '[' && token.empty())) {
      token += c;
    }
  }
  take(code);
  return code;
}

}  // namespace Keslib
