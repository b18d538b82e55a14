/*
 * Decides which toolbar viewers are enabled for the current code. Most rules go through hasByType,
 * which picks a record type from the code's type with a TypeRule and asks g_index whether the code
 * has that record. The unbundles rule asks the CCI reader instead. The mapping rule reads the
 * code's text as ICD-10-CM.
 */
#include "edits/viewer_availability.h"

#include "edits/cci.h"
#include "settings/process_state.h"
#include "store/record_types.h"
#include "store/t_index.h"

namespace kes::edits {
namespace {

// The record type a viewer reads for each code type (0: the viewer does not serve it).
struct TypeRule {
  uint32_t icd9, cpt, hcpcs;
};

// Volumes 1-2 and 3 of ICD-9-CM share the icd9 slot. Every other code type gets type 0, and a
// missing g_index also returns false.
bool hasByType(const PackedCode& code, TypeRule rule) {
  uint32_t type = 0;
  switch (code.CodeType()) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: type = rule.icd9; break;
    case CT_CPT: type = rule.cpt; break;
    case CT_HCPCS: type = rule.hcpcs; break;
    default: break;
  }
  return type && g_index && g_index->HasRecord(code, type);
}

}  // namespace

bool hasAnnotations(const PackedCode& code) {
  return hasByType(code, {BT_ICD9_ANNOTATION, BT_CPT_LAY, BT_HCPCS_ANNOTATION});
}

// The ICD-9 slot is 0, so modifier records on an ICD-9-CM code never enable the window.
bool hasModifiers(const PackedCode& code) { return hasByType(code, {0, BT_MODIFIERS, BT_MODIFIERS}); }

bool hasUnbundles(const CCI* cci, const PackedCode& code) {
  const uint32_t type = code.CodeType();
  // The store is not consulted, and a null reader returns false.
  return cci && (type == CT_CPT || type == CT_HCPCS) && cci->hasData(code.ToText().c_str());
}

bool hasCrosscodes(const PackedCode& code) {
  return hasByType(code, {BT_ICD9_PROC_XCODES, BT_CPT_XCODES, BT_HCPCS_XCODES});
}

bool hasDrgCrosscodes(const PackedCode& code) { return hasByType(code, {BT_DRG_XCODES, 0, 0}); }

bool hasPolicies(const PackedCode& code) { return hasByType(code, {0, BT_CPT_POLICY, BT_HCPCS_POLICY}); }

bool hasIcd9Mapping(std::string_view codeText) {
  // The text is read again as ICD-10-CM, whatever type the current code has.
  return g_index && g_index->HasRecord(PackedCode::FromTextAs(codeText, CT_ICD10CM), BT_ICD10_I9_MAP);
}

}  // namespace kes::edits
