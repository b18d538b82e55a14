/*
 * Computes the two Double Metaphone keys of a word in one left-to-right pass. Encoder upper-cases
 * the bytes once, and run() then walks a cursor over them. Each letter's rule appends to the
 * primary key, the alternate key or both, then moves the cursor past every letter it used, so a
 * digraph's second letter is never seen again. slavoGermanic_ is fixed in the constructor and
 * switches several later rules. doubleMetaphone cuts the finished keys to maxLength only when
 * asked.
 */
#include "search/double_metaphone.h"

#include <cctype>
#include <initializer_list>

namespace kes::search {
namespace {

constexpr unsigned char kCCedilla = 0xC7;
constexpr unsigned char kNTilde = 0xD1;

// One run of the algorithm over an upper-cased word. Positions outside the word read as
// NUL, so look-behind and look-ahead never need their own bounds checks.
class Encoder {
 public:
  explicit Encoder(std::string_view word) {
    for (char c : word) {
      auto u = static_cast<unsigned char>(c);
      // ASCII letters go through toupper. Latin-1 lower-case letters from 0xE0 up move 0x20 down
      // to their capitals, except 0xF7 (the division sign) and 0xFF, which have no capital in that
      // range.
      if (u < 0x80) u = static_cast<unsigned char>(std::toupper(u));
      else if (u >= 0xE0 && u != 0xF7 && u != 0xFF) u = static_cast<unsigned char>(u - 0x20);
      w_.push_back(static_cast<char>(u));
    }
    length_ = static_cast<int>(w_.size());
    last_ = length_ - 1;
    // This flag is set once for the whole run: a W, a K or a CZ anywhere changes the rules for G
    // before N or LI, J, SIO/SIA, a final R and Z.
    slavoGermanic_ = w_.find('W') != std::string::npos || w_.find('K') != std::string::npos ||
                     w_.find("CZ") != std::string::npos || w_.find("WITZ") != std::string::npos;
  }

  MetaphoneKeys run();

 private:
  char at(int i) const { return i >= 0 && i < length_ ? w_[static_cast<size_t>(i)] : '\0'; }
  bool vowel(int i) const {
    char c = at(i);
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y';
  }
  // True when the `len` characters at `start` equal one of `options` (a position before
  // the word never matches; past the end the word reads as NULs, so "VAN " needs the blank).
  bool stringAt(int start, int len, std::initializer_list<std::string_view> options) const {
    if (start < 0 || start + len > length_) return false;
    std::string_view piece(w_.data() + start, static_cast<size_t>(len));
    for (auto o : options)
      if (piece == o) return true;
    return false;
  }
  void add(std::string_view both) {
    primary_ += both;
    alternate_ += both;
  }
  // An empty string drops the sound from one key only.
  void add(std::string_view main, std::string_view alt) {
    primary_ += main;
    alternate_ += alt;
  }
  // The blank is part of the match, so "VANCE" is not a Germanic start but "VAN DYKE" is.
  bool germanicStart() const { return stringAt(0, 4, {"VAN ", "VON "}) || stringAt(0, 3, {"SCH"}); }

  int caseC(int cur);
  int caseG(int cur);
  int caseJ(int cur);
  int caseS(int cur);

  std::string w_;
  int length_ = 0;
  int last_ = -1;
  bool slavoGermanic_ = false;
  std::string primary_;
  std::string alternate_;
};

// Each case function returns where the scan resumes, past every letter it accounted for. When a
// rule adds nothing and still moves past letters, those letters are silent.
int Encoder::caseC(int cur) {
  // Germanic "ach" as in "bacher", "macher"
  if (cur > 1 && !vowel(cur - 2) && stringAt(cur - 1, 3, {"ACH"}) && at(cur + 2) != 'I' &&
      (at(cur + 2) != 'E' || stringAt(cur - 2, 6, {"BACHER", "MACHER"}))) {
    add("K");
    return cur + 2;
  }
  if (cur == 0 && stringAt(cur, 6, {"CAESAR"})) {
    add("S");
    return cur + 2;
  }
  if (stringAt(cur, 4, {"CHIA"})) {  // "chianti"
    add("K");
    return cur + 2;
  }
  if (stringAt(cur, 2, {"CH"})) {
    if (cur > 0 && stringAt(cur, 4, {"CHAE"})) {  // "michael"
      add("K", "X");
      return cur + 2;
    }
    // Greek roots: "chemistry", "chorus"
    if (cur == 0 &&
        (stringAt(cur + 1, 5, {"HARAC", "HARIS"}) ||
         stringAt(cur + 1, 3, {"HOR", "HYM", "HIA", "HEM"})) &&
        !stringAt(0, 5, {"CHORE"})) {
      add("K");
      return cur + 2;
    }
    // CH is K when the word starts Germanic, inside ORCHES/ARCHIT/ORCHID, or before T or S. It is
    // also K after A, O, U or E, or at the start, when a listed consonant, a blank or the word's
    // end follows.
    if (germanicStart() || stringAt(cur - 2, 6, {"ORCHES", "ARCHIT", "ORCHID"}) ||
        stringAt(cur + 2, 1, {"T", "S"}) ||
        ((stringAt(cur - 1, 1, {"A", "O", "U", "E"}) || cur == 0) &&
         (stringAt(cur + 2, 1, {"L", "R", "N", "M", "B", "H", "F", "V", "W", " "}) ||
          cur + 2 >= length_))) {
      add("K");
    } else if (cur > 0) {
      // Any other CH inside the word is X with K as alternate, unless the word starts MC:
      // "RICHARD" reaches here at position 2 and gives RXRT and RKRT.
      if (stringAt(0, 2, {"MC"}))
        add("K");
      else
        add("X", "K");
    } else {
      // An initial CH that matched none of the above, as in "CHARLES", is X in both keys.
      add("X");
    }
    return cur + 2;
  }
  if (stringAt(cur, 2, {"CZ"}) && !stringAt(cur - 2, 4, {"WICZ"})) {  // "czerny"
    add("S", "X");
    return cur + 2;
  }
  if (stringAt(cur + 1, 3, {"CIA"})) {  // "focaccia"
    add("X");
    return cur + 3;
  }
  if (stringAt(cur, 2, {"CC"}) && !(cur == 1 && at(0) == 'M')) {
    // CC before I, E or H (not HU) uses three letters: "ACCIDENT" adds KS, resumes at D and ends
    // as AKSTNT.
    if (stringAt(cur + 2, 1, {"I", "E", "H"}) && !stringAt(cur + 2, 2, {"HU"})) {
      // "accident", "accede", "succeed" against "bacci", "bertucci"
      if ((cur == 1 && at(cur - 1) == 'A') || stringAt(cur - 1, 5, {"UCCEE", "UCCES"}))
        add("KS");
      else
        add("X");
      return cur + 3;
    }
    add("K");  // Pierce's rule
    return cur + 2;
  }
  if (stringAt(cur, 2, {"CK", "CG", "CQ"})) {
    add("K");
    return cur + 2;
  }
  if (stringAt(cur, 2, {"CI", "CE", "CY"})) {
    if (stringAt(cur, 3, {"CIO", "CIE", "CIA"}))
      add("S", "X");
    else
      add("S");
    return cur + 2;
  }
  // Any other C is K. A blank followed by C, Q or G is skipped with it, so "MAC CAFFREY" gives one
  // K for both C sounds.
  add("K");
  if (stringAt(cur + 1, 2, {" C", " Q", " G"})) return cur + 3;  // "mac caffrey"
  if (stringAt(cur + 1, 1, {"C", "K", "Q"}) && !stringAt(cur + 1, 2, {"CE", "CI"})) return cur + 2;
  return cur + 1;
}

int Encoder::caseG(int cur) {
  if (at(cur + 1) == 'H') {
    if (cur > 0 && !vowel(cur - 1)) {
      add("K");
      return cur + 2;
    }
    if (cur == 0) {  // "ghislane", "ghiradelli"
      add(at(cur + 2) == 'I' ? "J" : "K");
      return cur + 2;
    }
    // Parker's rule: "hugh", "bough", "broughton"
    if ((cur > 1 && stringAt(cur - 2, 1, {"B", "H", "D"})) ||
        (cur > 2 && stringAt(cur - 3, 1, {"B", "H", "D"})) ||
        (cur > 3 && stringAt(cur - 4, 1, {"B", "H"})))
      return cur + 2;
    // "laugh", "cough", "rough", "tough"
    if (cur > 2 && at(cur - 1) == 'U' && stringAt(cur - 3, 1, {"C", "G", "L", "R", "T"}))
      add("F");
    else if (cur > 0 && at(cur - 1) != 'I')
      add("K");
    return cur + 2;
  }
  if (at(cur + 1) == 'N') {
    if (cur == 1 && vowel(0) && !slavoGermanic_)
      add("KN", "N");
    else if (!stringAt(cur + 2, 2, {"EY"}) && at(cur + 1) != 'Y' && !slavoGermanic_)
      add("N", "KN");  // not "cagney"
    else
      add("KN");
    return cur + 2;
  }
  if (stringAt(cur + 1, 2, {"LI"}) && !slavoGermanic_) {  // "tagliaro"
    add("KL", "L");
    return cur + 2;
  }
  if (cur == 0 && (at(cur + 1) == 'Y' ||
                   stringAt(cur + 1, 2, {"ES", "EP", "EB", "EL", "EY", "IB", "IL", "IN", "IE", "EI", "ER"}))) {
    add("K", "J");
    return cur + 2;
  }
  if ((stringAt(cur + 1, 2, {"ER"}) || at(cur + 1) == 'Y') &&
      !stringAt(0, 6, {"DANGER", "RANGER", "MANGER"}) && !stringAt(cur - 1, 1, {"E", "I"}) &&
      !stringAt(cur - 1, 3, {"RGY", "OGY"})) {
    add("K", "J");
    return cur + 2;
  }
  // Italian "biaggi"
  if (stringAt(cur + 1, 1, {"E", "I", "Y"}) || stringAt(cur - 1, 4, {"AGGI", "OGGI"})) {
    if (germanicStart() || stringAt(cur + 1, 2, {"ET"}))
      add("K");
    else if (stringAt(cur + 1, 3, {"IER"}) && (cur + 4 >= length_ || at(cur + 4) == ' '))
      add("J");  // French ending
    else
      add("J", "K");
    return cur + 2;
  }
  add("K");
  return at(cur + 1) == 'G' ? cur + 2 : cur + 1;
}

int Encoder::caseJ(int cur) {
  // Spanish "jose", "san jacinto"
  if (stringAt(cur, 4, {"JOSE"}) || stringAt(0, 4, {"SAN "})) {
    // JOSE gives H alone when it is the whole word or its first word, or when the word starts "SAN
    // ". Any other JOSE gives J with H as alternate.
    if ((cur == 0 && (cur + 4 >= length_ || at(cur + 4) == ' ')) || stringAt(0, 4, {"SAN "}))
      add("H");
    else
      add("J", "H");
    return cur + 1;
  }
  // A J at the start has A as alternate. A final J goes to the primary key only. Before the listed
  // consonants, or after S, K or L, J adds nothing.
  if (cur == 0)
    add("J", "A");  // Yankelovich / Jankelowicz
  else if (vowel(cur - 1) && !slavoGermanic_ && (at(cur + 1) == 'A' || at(cur + 1) == 'O'))
    add("J", "H");  // Spanish "bajador"
  else if (cur == last_)
    add("J", "");
  else if (!stringAt(cur + 1, 1, {"L", "T", "K", "S", "N", "M", "B", "Z"}) &&
           !stringAt(cur - 1, 1, {"S", "K", "L"}))
    add("J");
  return at(cur + 1) == 'J' ? cur + 2 : cur + 1;
}

int Encoder::caseS(int cur) {
  if (stringAt(cur - 1, 3, {"ISL", "YSL"})) return cur + 1;  // "island", "carlisle"
  if (cur == 0 && stringAt(cur, 5, {"SUGAR"})) {
    add("X", "S");
    return cur + 1;
  }
  if (stringAt(cur, 2, {"SH"})) {
    add(stringAt(cur + 1, 4, {"HEIM", "HOEK", "HOLM", "HOLZ"}) ? "S" : "X");
    return cur + 2;
  }
  if (stringAt(cur, 3, {"SIO", "SIA"}) || stringAt(cur, 4, {"SIAN"})) {
    if (!slavoGermanic_)
      add("S", "X");
    else
      add("S");
    return cur + 3;
  }
  // "smith" matches "schmidt", "snider" matches "schneider"; Slavic "sz"
  if ((cur == 0 && stringAt(cur + 1, 1, {"M", "N", "L", "W"})) || stringAt(cur + 1, 1, {"Z"})) {
    // At the start of "SMITH" this gives S with X as alternate; the TH later gives 0 and T, so the
    // keys are SM0 and XMT.
    add("S", "X");
    return stringAt(cur + 1, 1, {"Z"}) ? cur + 2 : cur + 1;
  }
  if (stringAt(cur, 2, {"SC"})) {
    if (at(cur + 2) == 'H') {  // Schlesinger's rule
      if (stringAt(cur + 3, 2, {"OO", "ER", "EN", "UY", "ED", "EM"})) {  // Dutch "school"
        if (stringAt(cur + 3, 2, {"ER", "EN"}))
          add("X", "SK");
        else
          add("SK");
        return cur + 3;
      }
      // SCH at the start, before a consonant other than W, is X with S as alternate: "SCHMIDT"
      // resumes at M and gives XMT and SMT.
      if (cur == 0 && !vowel(3) && at(3) != 'W')
        add("X", "S");
      else
        add("X");
      return cur + 3;
    }
    if (stringAt(cur + 2, 1, {"I", "E", "Y"})) {
      add("S");
      return cur + 3;
    }
    add("SK");
    return cur + 3;
  }
  if (cur == last_ && stringAt(cur - 2, 2, {"AI", "OI"}))
    add("", "S");  // French "resnais", "artois"
  else
    add("S");
  return stringAt(cur + 1, 1, {"S", "Z"}) ? cur + 2 : cur + 1;
}

MetaphoneKeys Encoder::run() {
  int cur = 0;
  // A word starting GN, KN, PN, WR or PS skips its first letter.
  if (stringAt(0, 2, {"GN", "KN", "PN", "WR", "PS"})) cur = 1;
  if (at(0) == 'X') {  // "Xavier"
    add("S");
    cur = 1;
  }
  while (cur < length_) {
    // Casting to unsigned char makes bytes from 0x80 up compare equal to the kCCedilla and kNTilde
    // case labels.
    const auto c = static_cast<unsigned char>(at(cur));
    switch (c) {
      case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y':
        // Vowels are dropped except at the start, where any of them is A.
        if (cur == 0) add("A");
        cur += 1;
        break;
      case 'B':
        add("P");
        cur += at(cur + 1) == 'B' ? 2 : 1;
        break;
      case kCCedilla:
        add("S");
        cur += 1;
        break;
      case 'C':
        cur = caseC(cur);
        break;
      case 'D':
        if (stringAt(cur, 2, {"DG"})) {
          if (stringAt(cur + 2, 1, {"I", "E", "Y"})) {  // "edge"
            add("J");
            cur += 3;
          } else {  // "edgar"
            add("TK");
            cur += 2;
          }
        } else if (stringAt(cur, 2, {"DT", "DD"})) {
          add("T");
          cur += 2;
        } else {
          add("T");
          cur += 1;
        }
        break;
      case 'F':
        cur += at(cur + 1) == 'F' ? 2 : 1;
        add("F");
        break;
      case 'G':
        cur = caseG(cur);
        break;
      case 'H':
        // kept only first or between vowels, before a vowel
        if ((cur == 0 || vowel(cur - 1)) && vowel(cur + 1)) {
          add("H");
          cur += 2;
        } else {
          cur += 1;
        }
        break;
      case 'J':
        cur = caseJ(cur);
        break;
      case 'K':
        cur += at(cur + 1) == 'K' ? 2 : 1;
        add("K");
        break;
      case 'L':
        // For LL at the end in ILLO/ILLA/ALLE, or for ALLE in a word ending A, O, AS or OS, the L
        // goes to the primary key only. Every LL is consumed as one L.
        if (at(cur + 1) == 'L') {
          // Spanish "cabrillo", "gallegos"
          if ((cur == length_ - 3 && stringAt(cur - 1, 4, {"ILLO", "ILLA", "ALLE"})) ||
              ((stringAt(last_ - 1, 2, {"AS", "OS"}) || stringAt(last_, 1, {"A", "O"})) &&
               stringAt(cur - 1, 4, {"ALLE"}))) {
            add("L", "");
            cur += 2;
            break;
          }
          cur += 2;
        } else {
          cur += 1;
        }
        add("L");
        break;
      case 'M':
        // "dumb", "thumb"
        if ((stringAt(cur - 1, 3, {"UMB"}) && (cur + 1 == last_ || stringAt(cur + 2, 2, {"ER"}))) ||
            at(cur + 1) == 'M')
          cur += 2;
        else
          cur += 1;
        // MM, and M in UMB before the last letter or before ER, use two letters, so the B of
        // "DUMB" is never read.
        add("M");
        break;
      case 'N':
        cur += at(cur + 1) == 'N' ? 2 : 1;
        add("N");
        break;
      case kNTilde:
        cur += 1;
        add("N");
        break;
      case 'P':
        if (at(cur + 1) == 'H') {
          add("F");
          cur += 2;
          break;
        }
        cur += stringAt(cur + 1, 1, {"P", "B"}) ? 2 : 1;  // "campbell", "raspberry"
        add("P");
        break;
      case 'Q':
        cur += at(cur + 1) == 'Q' ? 2 : 1;
        add("K");
        break;
      // A final R after IE (but not after ME or MA), in a word that is not Slavo-Germanic, goes to
      // the alternate key only: "XAVIER" gives SF and SFR.
      case 'R':
        // French "rogier", but not "hochmeier"
        if (cur == last_ && !slavoGermanic_ && stringAt(cur - 2, 2, {"IE"}) &&
            !stringAt(cur - 4, 2, {"ME", "MA"}))
          add("", "R");
        else
          add("R");
        cur += at(cur + 1) == 'R' ? 2 : 1;
        break;
      case 'S':
        cur = caseS(cur);
        break;
      case 'T':
        // TION, TIA and TCH are X and use three letters. TH and TTH are 0 with T as alternate, or
        // T alone before OM or AM or in a Germanic word.
        if (stringAt(cur, 4, {"TION"}) || stringAt(cur, 3, {"TIA", "TCH"})) {
          add("X");
          cur += 3;
        } else if (stringAt(cur, 2, {"TH"}) || stringAt(cur, 3, {"TTH"})) {
          // "thomas", "thames" or Germanic
          if (stringAt(cur + 2, 2, {"OM", "AM"}) || germanicStart())
            add("T");
          else
            add("0", "T");
          cur += 2;
        } else {
          cur += stringAt(cur + 1, 1, {"T", "D"}) ? 2 : 1;
          add("T");
        }
        break;
      case 'V':
        cur += at(cur + 1) == 'V' ? 2 : 1;
        add("F");
        break;
      case 'W':
        if (stringAt(cur, 2, {"WR"})) {
          add("R");
          cur += 2;
          break;
        }
        if (cur == 0 && (vowel(cur + 1) || stringAt(cur, 2, {"WH"}))) {
          if (vowel(cur + 1))
            add("A", "F");  // "Wasserman" matches "Vasserman"
          else
            add("A");
        }
        // "Arnow" matches "Arnoff"
        if ((cur == last_ && vowel(cur - 1)) ||
            stringAt(cur - 1, 5, {"EWSKI", "EWSKY", "OWSKI", "OWSKY"}) || stringAt(0, 3, {"SCH"})) {
          // "SCHWEIN" reaches here through its SCH start, so the F goes only to the alternate key:
          // XN against XFN.
          add("", "F");
          cur += 1;
          break;
        }
        if (stringAt(cur, 4, {"WICZ", "WITZ"})) {  // Polish "filipowicz"
          add("TS", "FX");
          cur += 4;
          break;
        }
        cur += 1;
        break;
      case 'X':
        // French "breaux"
        if (!(cur == last_ && (stringAt(cur - 3, 3, {"IAU", "EAU"}) || stringAt(cur - 2, 2, {"AU", "OU"}))))
          add("KS");
        cur += stringAt(cur + 1, 1, {"C", "X"}) ? 2 : 1;
        break;
      case 'Z':
        if (at(cur + 1) == 'H') {  // Chinese "zhao"
          add("J");
          cur += 2;
          break;
        }
        // Z followed by ZO, ZI or ZA, or a Z after any letter but T in a Slavo-Germanic word, is S
        // with TS as alternate.
        if (stringAt(cur + 1, 2, {"ZO", "ZI", "ZA"}) || (slavoGermanic_ && cur > 0 && at(cur - 1) != 'T'))
          add("S", "TS");
        else
          add("S");
        cur += at(cur + 1) == 'Z' ? 2 : 1;
        break;
      // Any other byte adds nothing, whether it is a digit, punctuation, a blank or another
      // Latin-1 letter, so "'-" gives two empty keys.
      default:
        cur += 1;
        break;
    }
  }
  return {primary_, alternate_};
}

}  // namespace

MetaphoneKeys doubleMetaphone(std::string_view word, std::size_t maxLength) {
  MetaphoneKeys keys = Encoder(word).run();
  // A maxLength of 0 keeps the keys whole. Otherwise each key is cut only when it is longer:
  // "OSTEOMYELITIS" with 4 becomes ASTM.
  if (maxLength > 0) {
    if (keys.primary.size() > maxLength) keys.primary.resize(maxLength);
    if (keys.alternate.size() > maxLength) keys.alternate.resize(maxLength);
  }
  return keys;
}

std::string metaphonePrimary(std::string_view word) { return doubleMetaphone(word).primary; }

}  // namespace kes::search
