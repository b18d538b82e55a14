// The nine lookup operations of Kes.IKestrix, the search mode each opens the lookup window in,
// and the result flags they hand back.
#pragma once

#include <array>
#include <string_view>

namespace kes::server {

struct LookupOperation {
  std::string_view name;
  int mode;   // search mode of the lookup window (1 to 10); the dual operation's default
  bool dual;  // hands back one code pair per diagnosis code set
};

// In their published order.
inline constexpr std::array<LookupOperation, 9> kLookupOperations = {{
    {"LookupDiagnosis", 1, false},
    {"LookupIcd9Procedure", 2, false},
    {"LookupIcd9Vol1Vol3", 3, false},
    {"LookupCpt", 4, false},
    {"LookupHcpcs", 5, false},
    {"LookupProcedure", 6, false},
    {"LookupIcd9Vol1Cpt", 7, false},
    {"LookupAllCodes", 10, false},
    {"LookupDiagnosisDual", 9, true},
}};

// Null when `name` is none of the nine (compared exactly, as bus member names are).
const LookupOperation* findLookupOperation(std::string_view name);

// The dual operation's mode for its code set selector, compared without regard to case:
// "I9" 1, "I10" 8, anything else ("Both") 9.
int dualLookupMode(std::string_view codeSetSelector);

enum ResultFlag : int {
  kCancelled = 0,  // also: a dual lookup confirmed a code of neither diagnosis set
  kConfirmed = 1,
  kConfirmedIcd9 = 0x200000,
  kConfirmedIcd10 = 0x400000,
};

}  // namespace kes::server
