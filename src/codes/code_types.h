// Code types (single bits; a set of code types is their OR) and code formats.
#pragma once

#include <cstdint>

enum CodeType : uint32_t {
  CT_NONE = 0,
  CT_ICD9_VOL12 = 1,
  CT_ICD9_VOL3 = 2,
  CT_CPT = 4,
  CT_HCPCS = 8,
  CT_ICD10CM = 16,
  CT_ALL = 31,
};

// How a typed text reads before packing (Keslib::getCodeFormat).
enum CodeFormat : int {
  CF_NONE = 0,
  CF_HCPCS = 1,
  CF_ICD9 = 2,
  CF_CPT = 4,
  CF_ICD10 = 8,
  CF_V_BOTH = 16,
  CF_V_UNLISTED = 32,
};
