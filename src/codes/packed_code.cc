/*
 * Packs code texts into six bytes and reads them back. The numeric classes (CPT, HCPCS, ICD-9-CM
 * diagnoses and procedures) keep a class, main number, fraction, dot position and letter in the
 * first four bytes. Class 4, for ICD-10-CM, holds a character count and seven six-bit characters
 * across all six bytes. FromText picks a reader from the text itself, FromTextAs forces one, and
 * ToText reverses either layout; a rejected text comes back as a default-constructed PackedCode.
 */
#include "codes/packed_code.h"

#include <cstdio>
#include <cstring>

namespace {

// The packing class, which both packers store in the top three bits of the first byte.
constexpr int kClassCpt = 0;
constexpr int kClassHcpcs = 1;
constexpr int kClassIcd9Diag = 2;
constexpr int kClassIcd9Proc = 3;
constexpr int kClassIcd10 = 4;

// The alphabet positions of E and V as alphabetPosition gives them, the two letters that prefix
// ICD-9-CM diagnoses.
constexpr uint8_t kLetterE = 5;
constexpr uint8_t kLetterV = 22;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A..Z (either case) as 1..26; 0 for anything else.
uint8_t alphabetPosition(char c) {
  if (c >= 'A' && c <= 'Z') return uint8_t(c - 'A' + 1);
  if (c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 1);
  return 0;
}

// The six-bit character code of the alphanumeric form; 0 when the character has none.
uint8_t sixBitCode(char c) {
  // A–Z take 1–26 and a–u take 27–47, digits keep their character values 48–57, and v–z take
  // 58–62. This leaves 0 free to mark an unused character.
  if (c >= 'A' && c <= 'Z') return uint8_t(c - 'A' + 1);
  if (c >= 'a' && c <= 'u') return uint8_t(c - 'a' + 27);
  if (c >= '0' && c <= '9') return uint8_t(c);
  if (c >= 'v' && c <= 'z') return uint8_t(c - 'v' + 58);
  return 0;
}

char sixBitChar(uint8_t v) {
  if (v >= 1 && v <= 26) return char('A' + v - 1);
  if (v >= 27 && v <= 47) return char('a' + v - 27);
  if (v >= 48 && v <= 57) return char(v);
  if (v >= 58 && v <= 62) return char('v' + v - 58);
  return 0;
}

// Leading decimal digits of `s` (at most `maxChars` of them) as a number.
int leadingNumber(const char* s, int maxChars) {
  int v = 0;
  for (int i = 0; i < maxChars && isDigit(s[i]); ++i) v = v * 10 + (s[i] - '0');
  return v;
}

bool allDigits(const char* s) {
  for (; *s; ++s)
    if (!isDigit(*s)) return false;
  return true;
}

// Digits after the dot, encoded so that leading and trailing zeros survive.
int encodeFraction(const char* text) {
  int value = leadingNumber(text, 5);
  // One- or two-digit values stay as read. 100–109 mark a leading zero (00 is 100, 05 is 105) and
  // 110 up a trailing zero (50 is 115), so 5, 05 and 50 stay distinct; a lone 0 stays 0.
  if (value == 0 && text[0] && text[1] == '0') return 100;
  if (value >= 1 && value <= 9 && text[0] == '0') return value + 100;
  if (value > 9 && text[0] && text[1] == '0') return value / 10 + 110;
  return value;
}

// `value` (not negative) in decimal with at least `width` digits, zero-padded; returns the end.
char* putNumber(char* out, int value, int width) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (; width > n; --width) *out++ = '0';
  while (n > 0) *out++ = digits[--n];
  return out;
}

// The digits after the dot, undoing encodeFraction: leading and trailing zeros come back.
char* putFraction(char* out, int fraction) {
  // Example: 101 prints as 01, 115 prints as 50, and 45 prints as 45.
  if (fraction < 100) return putNumber(out, fraction, 1);
  if (fraction < 110) return putNumber(out, fraction - 100, 2);
  return putNumber(out, (fraction - 110) * 10, 2);
}

PackedCode packNumeric(int cls, int main, int fraction, int dot, uint8_t letter) {
  // Fields that do not fit their bits would alias other codes.
  if (main < 0 || main > 1023 || fraction < 0 || fraction > 127) return PackedCode();
  std::array<uint8_t, 6> b{};
  // Example: 250.01 is class 2, main 250, fraction 101 and dot 3, giving bytes 71, 214, 80, 96.
  // Byte 0 holds the class and main's high five bits, byte 1 main's low five bits and the
  // fraction's high three. Byte 2 holds the fraction's low four bits, and byte 3 the dot and the
  // letter.
  b[0] = uint8_t((cls << 5) + main / 32);
  b[1] = uint8_t((main << 3) + fraction / 16);
  b[2] = uint8_t((fraction % 16) << 4);
  b[3] = uint8_t((dot << 5) + letter);
  return PackedCode(b);
}

// Class 4 from up to seven characters (the dot already left out).
PackedCode packAlphanumeric(const char* chars, int n) {
  if (n < 3 || n > 7) return PackedCode();
  uint8_t c[7] = {};
  for (int i = 0; i < n; ++i) {
    c[i] = sixBitCode(chars[i]);
    if (c[i] == 0) return PackedCode();
  }
  std::array<uint8_t, 6> b{};
  // 0x80 puts class 4 in the top three bits, then the count follows in three bits, then the
  // characters at six bits each, high bits first.
  b[0] = uint8_t(0x80 + (n << 2) + (c[0] >> 4));
  b[1] = uint8_t(((c[0] & 15) << 4) | (c[1] >> 2));
  b[2] = uint8_t(((c[1] & 3) << 6) | c[2]);
  b[3] = uint8_t((c[3] << 2) | (c[4] >> 4));
  b[4] = uint8_t(((c[4] & 15) << 4) | (c[5] >> 2));
  b[5] = uint8_t(((c[5] & 3) << 6) | c[6]);
  return PackedCode(b);
}

// Up to `limit` characters of `text` into a zero-filled buffer, stopping at a NUL.
struct TextBuffer {
  char t[16] = {};
  int len = 0;
  TextBuffer(std::string_view text, int limit) {
    for (char c : text) {
      if (c == 0 || len == limit) break;
      t[len++] = c;
    }
  }
  bool hasDot() const { return std::memchr(t, '.', size_t(len)) != nullptr; }
};

// ICD-10-CM form: the characters with the dot (expected after the third) left out.
PackedCode readIcd10Form(std::string_view text) {
  // Everything from a hash sign on is ignored, so V10# packs as V10.
  if (size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
  TextBuffer b(text, 10);
  if (!isDigit(b.t[1])) return PackedCode();
  char chars[10] = {};
  int n = 0;
  for (int i = 0; i < b.len; ++i) {
    if (b.t[i] == '.') {
      // The only dot allowed follows the third character, so S72.001A packs as the seven
      // characters S72001A.
      if (i != 3) return PackedCode();
      continue;
    }
    chars[n++] = b.t[i];
  }
  if (n > 7) return PackedCode();
  return packAlphanumeric(chars, n);
}

PackedCode readAutomatic(std::string_view text) {
  TextBuffer b(text, 10);
  char* t = b.t;
  int len = b.len;
  uint8_t letter = 0;
  int prefix = 0, dot = 0, cls = kClassCpt;

  // Short or dotted texts start out as ICD-9-CM diagnoses. A leading V or E followed by a digit
  // goes to the letter field and is skipped when the number is read.
  if (len < 5 || b.hasDot()) {
    cls = kClassIcd9Diag;
    if ((t[0] == 'V' || t[0] == 'E') && isDigit(t[1])) {
      letter = alphabetPosition(t[0]);
      prefix = 1;
    }
    if (b.hasDot()) {
      if (t[2] == '.') {
        dot = 2;
      } else if (t[3] == '.') {
        dot = 3;
        // A dot after three characters, with a letter other than V first and a digit second, marks
        // ICD-10-CM, so E11.9 packs as E119. E800.0 has its dot after four characters and stays
        // ICD-9-CM.
        if (!isDigit(t[0]) && isDigit(t[1]) && t[0] != 'V') {
          char chars[8] = {t[0], t[1], t[2], t[4], t[5], t[6], t[7], 0};
          return packAlphanumeric(chars, len - 1);
        }
      } else if (t[4] == '.' && !isDigit(t[0])) {
        dot = 4;
      } else {
        return PackedCode();  // a dot where no code has one
      }
    }
  } else if (!isDigit(t[0])) {
    if (!isDigit(t[1])) return PackedCode();
    cls = kClassHcpcs;
    letter = alphabetPosition(t[0]);
    if (letter == 0) return PackedCode();
    // The HCPCS letter goes to the letter field and a zero takes its place, so J1234 is read as
    // 01234, giving main 12 and fraction 34.
    t[0] = '0';
  } else {
    cls = kClassCpt;
    if (!isDigit(t[4])) {
      letter = alphabetPosition(t[4]);
      if (letter == 0) return PackedCode();
      // A CPT letter in fifth place moves to the letter field and leaves the text, so 0001F
      // becomes 0001, giving main 0 and the single digit 1.
      std::memmove(t + 4, t + 5, sizeof(b.t) - 5);
      --len;
    }
  }

  if (dot == 0) {
    if (!isDigit(t[0]) && isDigit(t[1]) && t[0] != 'V' && len == 3)
      return packAlphanumeric(t, 3);  // an ICD-10-CM category such as A01
    char main[4] = {t[prefix], t[prefix + 1], t[prefix + 2], 0};
    if (!isDigit(main[0]) || !isDigit(main[1])) return PackedCode();
    // With two characters, main[2] is the terminator. Without a prefix, as in 45, that means an
    // ICD-9-CM procedure; with a prefix, V10 stays a diagnosis.
    if (!isDigit(main[2])) {
      if (main[2] != 0) return PackedCode();  // "45X" is no code
      main[2] = 0;
      if (prefix == 0) cls = kClassIcd9Proc;
    }
    int fraction = 0;
    if (cls == kClassCpt || cls == kClassHcpcs) {
      // Five-character codes: two digits follow the main number, one before a CPT letter.
      const char* rest = t + prefix + 3;
      int digits = 0;
      while (digits < 5 && isDigit(rest[digits])) ++digits;
      if (digits != (cls == kClassCpt && letter ? 1 : 2)) return PackedCode();
      fraction = leadingNumber(rest, digits);
    }
    return packNumeric(cls, leadingNumber(main, 3), fraction, 0, letter);
  }

  t[dot] = 0;
  const char* main = t + prefix;
  const char* fractionText = t + dot + 1;
  // The main number has the width the code's text form gives it: E 3 digits, V 2, other
  // diagnoses 3, procedures 2.
  const size_t width = std::strlen(main);
  const bool widthFits = letter == kLetterE   ? width == 3
                         : letter == kLetterV ? width == 2
                                              : width == 2 || width == 3;
  if (!widthFits || !allDigits(main)) return PackedCode();
  if (!allDigits(fractionText) || std::strlen(fractionText) > 2) return PackedCode();
  // A two-digit main number without a letter prefix, as in 45.13, marks an ICD-9-CM procedure.
  if (width == 2 && prefix == 0) cls = kClassIcd9Proc;
  return packNumeric(cls, leadingNumber(main, 5), encodeFraction(fractionText), dot, letter);
}

// ICD-9-CM diagnosis form: always class 2.
PackedCode readIcd9DiagnosisForm(std::string_view text) {
  TextBuffer b(text, 10);
  char* t = b.t;
  uint8_t letter = 0;
  int prefix = 0, dot = 0;
  if ((t[0] == 'V' || t[0] == 'E') && isDigit(t[1])) {
    letter = alphabetPosition(t[0]);
    prefix = 1;
  }
  if (t[2] == '.')
    dot = 2;
  else if (t[3] == '.')
    dot = 3;
  else if (t[4] == '.' && !isDigit(t[0]))
    dot = 4;
  const char* fractionText = "";
  if (char* p = static_cast<char*>(std::memchr(t, '.', size_t(b.len)))) {
    *p = 0;
    fractionText = p + 1;
  }
  const char* main = t + prefix;
  const size_t width = std::strlen(main);
  const bool widthFits = letter == kLetterE   ? width == 3
                         : letter == kLetterV ? width == 2
                                              : width >= 1 && width <= 3;
  if (!widthFits || !allDigits(main)) return PackedCode();
  if (!allDigits(fractionText) || std::strlen(fractionText) > 2) return PackedCode();
  return packNumeric(kClassIcd9Diag, leadingNumber(main, 5), encodeFraction(fractionText), dot,
                     letter);
}

// Texts beginning with "V" that the ICD-10-CM form decides.
bool takesIcd10VForm(std::string_view text) {
  auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };
  bool dot = text.find('.') != std::string_view::npos;
  size_t len = text.size();
  // Example: V00.01XA is longer than six characters with a dot, and V10# has a hash sign, so both
  // take the ICD-10-CM form. V10 and V10.11 go to readAutomatic instead.
  return text.find('#') != std::string_view::npos || (len > 6 && dot) || !isDigit(at(1)) ||
         !isDigit(at(2)) || (len == 5 && !isDigit(at(4)) && dot) ||
         (len == 6 && !isDigit(at(5)) && dot);
}

std::string_view untilNul(std::string_view text) {
  size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

PackedCode PackedCode::FromBytes(const uint8_t* six) {
  std::array<uint8_t, 6> b{};
  std::memcpy(b.data(), six, 6);
  return PackedCode(b);
}

PackedCode PackedCode::FromText(std::string_view text) {
  text = untilNul(text);
  if (!text.empty() && text[0] == 'V' && takesIcd10VForm(text)) return readIcd10Form(text);
  return readAutomatic(text);
}

PackedCode PackedCode::FromTextAs(std::string_view text, int kind) {
  text = untilNul(text);
  if (kind == 2) return readIcd9DiagnosisForm(text);
  // Kind 4 goes to readAutomatic only for a text with a digit second and no leading V. Every other
  // such text, and every other kind except 2, is read in the ICD-10-CM form.
  if (kind == 4 && text.size() > 1 && isDigit(text[1]) && text[0] != 'V') return readAutomatic(text);
  return readIcd10Form(text);
}

std::string PackedCode::ToText() const {
  if (!IsValid()) return "000";
  char out[16];
  char* end = out;
  const int cls = PackingClass();
  if (cls == kClassIcd10) {
    const int n = (b_[0] >> 2) & 7;
    if (n < 3) return std::string();  // no ICD-10-CM text is shorter than its category
    const char c[7] = {
        sixBitChar(uint8_t(((b_[0] & 3) << 4) | (b_[1] >> 4))),
        sixBitChar(uint8_t(((b_[1] & 15) << 2) | (b_[2] >> 6))),
        sixBitChar(uint8_t(b_[2] & 63)),
        sixBitChar(uint8_t(b_[3] >> 2)),
        sixBitChar(uint8_t(((b_[3] & 3) << 4) | (b_[4] >> 4))),
        sixBitChar(uint8_t(((b_[4] & 15) << 2) | (b_[5] >> 6))),
        sixBitChar(uint8_t(b_[5] & 63)),
    };
    // A character without a code ends the text (after the dot), as in the stored form.
    for (int i = 0; i < n; ++i) {
      if (i == 3) *end++ = '.';
      if (c[i] == 0) break;
      *end++ = c[i];
    }
    return std::string(out, end);
  }

  // Example: bytes 71, 214, 80, 96 give m = 250, f = 101, d = 3 and l = 0, which print as 250.01.
  const int m = ((b_[0] & 31) << 5) | (b_[1] >> 3);
  const int f = ((b_[1] & 7) << 4) | (b_[2] >> 4);
  const int d = b_[3] >> 5;
  const int l = b_[3] & 31;
  const char letter = char('A' + l - 1);
  switch (cls) {
    case kClassCpt:
      end = putNumber(end, m, 3);
      if (l) {
        end = putNumber(end, f, 1);
        *end++ = letter;
      } else {
        end = putNumber(end, f, 2);
      }
      break;
    case kClassHcpcs:
      if (!l) return std::string();  // no letter: nothing before the terminator
      *end++ = letter;
      end = putNumber(putNumber(end, m, 2), f, 2);
      break;
    default: {  // ICD-9-CM diagnoses and procedures
      // The main number is padded to three digits for diagnoses and two for procedures, or to
      // three after E and two after V, so V05 keeps its zero.
      int width = cls == kClassIcd9Diag ? 3 : 2;
      if (l == kLetterE || l == kLetterV) {
        *end++ = letter;
        width = l == kLetterE ? 3 : 2;
      }
      end = putNumber(end, m, width);
      if (d) {
        *end++ = '.';
        end = putFraction(end, f);
      }
      break;
    }
  }
  return std::string(out, end);
}

const char* PackedCode::Text() const {
  // One static buffer serves every call on every PackedCode, so each call overwrites the text that
  // an earlier call returned.
  static char shared[32];
  std::string text = ToText();
  std::snprintf(shared, sizeof shared, "%s", text.c_str());
  return shared;
}

uint32_t PackedCode::CodeType() const {
  switch (PackingClass()) {
    case kClassCpt: return CT_CPT;
    case kClassHcpcs: return CT_HCPCS;
    case kClassIcd9Diag: return CT_ICD9_VOL12;
    case kClassIcd9Proc: return CT_ICD9_VOL3;
    case kClassIcd10: return CT_ICD10CM;
    default: return CT_NONE;
  }
}

PackedCode PackedCode::Icd10Prefix(int length) const {
  // From the highest bit down: the class (3 bits), the number of characters (3 bits) and seven
  // six-bit characters, unused ones zero.
  constexpr int kCharBits = 6, kChars = 7, kLengthShift = kCharBits * kChars, kClassShift = kLengthShift + 3;
  uint64_t bits = 0;
  for (uint8_t b : b_) bits = bits << 8 | b;
  // Example: length 3 on E11.9 zeroes the fourth six-bit character and sets the count to 3, giving
  // the packing of E11 with the class bits kept.
  const int dropped = kCharBits * (kChars - length);
  const uint64_t kept = (bits & ((uint64_t{1} << kLengthShift) - 1)) >> dropped << dropped;
  bits = (bits >> kClassShift << kClassShift) | uint64_t(length) << kLengthShift | kept;
  std::array<uint8_t, 6> bytes;
  for (size_t i = bytes.size(); i-- > 0; bits >>= 8) bytes[i] = static_cast<uint8_t>(bits);
  return PackedCode(bytes);
}

bool PackedCode::IsValid() const { return OrderValue() != 0 && CodeType() != CT_NONE; }

uint32_t PackedCode::OrderValue() const {
  // The first four bytes read as a little-endian number, plus a product term when the fifth or
  // sixth byte is nonzero. All-zero first four bytes give 0.
  uint32_t value = uint32_t(b_[0]) | uint32_t(b_[1]) << 8 | uint32_t(b_[2]) << 16 |
                   uint32_t(b_[3]) << 24;
  uint32_t product = uint32_t(b_[0]) * b_[1] * b_[2] * b_[3] * b_[4];
  if (b_[5] != 0) return value + product * b_[5];
  if (b_[4] != 0) return value + product;
  return value;
}

char PackedCode::Letter() const {
  // Only the numeric classes, which are numbered below class 4, have a letter field.
  if (PackingClass() > kClassIcd9Proc) return 0;
  int l = b_[3] & 31;
  return l >= 1 && l <= 26 ? char('A' + l - 1) : 0;
}

bool PackedCode::HasCptLetter() const { return CodeType() == CT_CPT && Letter() != 0; }
