// Record types of the master store: single bits of a code's presence flags.
#pragma once

#include <cstdint>

#include "codes/code_types.h"

enum RecordType : uint32_t {
  BT_CPT_GUIDELINE = 1,
  BT_CPT_LAY = 2,
  BT_CPT_PARENTHETICAL = 4,
  BT_CPT_DESC = 32,
  BT_MEDICARE = 64,
  BT_CPT_XCODES = 136,  // bits 8 and 128 together
  BT_CPT_ASSIST = 256,
  BT_HCPCS_ANNOTATION = 512,
  BT_HCPCS_POLICY = 1024,
  BT_HCPCS_DESC = 2048,
  BT_HCPCS_SECTION_NOTE = 4096,
  BT_MODIFIERS = 8192,
  BT_DRG_XCODES = 0x8000,
  BT_ICD9_PROC_XCODES = 0x10000,
  BT_ICD9_AHA = 0x20000,
  BT_ICD9_ANNOTATION = 0x40000,
  BT_ICD9_DESC = 0x80000,
  BT_CPT_POLICY = 0x100000,
  BT_ICD9_SECTION_NOTE = 0x200000,
  BT_ICD10_I9_MAP = 0x400000,
  BT_HCPCS_XCODES = 0x800000,
  BT_CPT_EM_EXAMPLE = 0x1000000,
  BT_ICD10_DESC = 0x2000000,
  BT_ICD10_SECTION_NOTE = 0x4000000,
  BT_ICD10_CHAPTER_NOTE = 0x8000000,
  BT_ICD10_CATEGORY_NOTE = 0x10000000,
  BT_ICD10_DATE = 0x40000000,
};

// Every record type of the table, in value order: for callers that walk all of a code's records.
inline constexpr uint32_t kAllRecordTypes[] = {
    BT_CPT_GUIDELINE, BT_CPT_LAY, BT_CPT_PARENTHETICAL, BT_CPT_DESC, BT_MEDICARE, BT_CPT_XCODES,
    BT_CPT_ASSIST, BT_HCPCS_ANNOTATION, BT_HCPCS_POLICY, BT_HCPCS_DESC, BT_HCPCS_SECTION_NOTE,
    BT_MODIFIERS, BT_DRG_XCODES, BT_ICD9_PROC_XCODES, BT_ICD9_AHA, BT_ICD9_ANNOTATION, BT_ICD9_DESC,
    BT_CPT_POLICY, BT_ICD9_SECTION_NOTE, BT_ICD10_I9_MAP, BT_HCPCS_XCODES, BT_CPT_EM_EXAMPLE,
    BT_ICD10_DESC, BT_ICD10_SECTION_NOTE, BT_ICD10_CHAPTER_NOTE, BT_ICD10_CATEGORY_NOTE, BT_ICD10_DATE};

// Negative results of the size and fetch operations.
enum StoreResult : int {
  STORE_NO_RECORD = -1,     // no such record, or inflation failed
  STORE_NO_CODE = -2,       // the code is not in the store
  STORE_BAD_TYPE = -3,      // not a record type of the table
  STORE_BUFFER_SMALL = -4,  // the capacity is smaller than the size needed
};

// Sizes of fixed records and blocks.
constexpr int kMedicareRecordSize = 968;
constexpr int kDrgRecordSize = 144;
constexpr int kDrgBlockSize = 744;

// The record type holding a code's description, by code type; 0 for no code type.
inline uint32_t descriptionRecordType(uint32_t codeType) {
  switch (codeType) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: return BT_ICD9_DESC;
    case CT_CPT: return BT_CPT_DESC;
    case CT_HCPCS: return BT_HCPCS_DESC;
    case CT_ICD10CM: return BT_ICD10_DESC;
    default: return 0;
  }
}
