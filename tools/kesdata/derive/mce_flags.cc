/*
 * Turns MCE edits and MS-DRG appendix marks into bits of each code's flag words. applyMceEdits
 * dots each published code, looks it up in the ICD-10-CM, ICD-9-CM diagnosis or ICD-9-CM procedure
 * book, and sets the field its edit type selects. Every edit is counted once, as applied, on a
 * code not in the book, or of an unused type. applyDrgMarks only ORs CC or MCC into flags1 and HAC
 * bits into flags2 of ICD-10-CM codes.
 */
#include "derive/mce_flags.h"

#include "model/line_flags.h"
#include "sources/icd10cm/icd10_text.h"

namespace kesdata {
namespace {

// A result of 0 means "not this kind of edit". The if-with-initializer chains below then fall
// through to the next kind.
uint32_t ageOf(const std::string& type) {
  if (type == "Adult_Only") return kAgeAdult;
  if (type == "Newborn_Only") return kAgeNewborn;
  if (type == "Pediatric_Only") return kAgePediatric;
  if (type == "Maternity_Only") return kAgeMaternity;
  return 0;
}

uint32_t sexOf(const std::string& type) {
  if (type == "Male_Only") return kSexMale;
  if (type == "Female_Only") return kSexFemale;
  return 0;
}

bool applyIcd10(const MceEdit& e, Code& code) {
  uint32_t& w1 = code.flags1;
  // Returning false for a type outside this chain, such as Noncovered_Always on an ICD-10 code,
  // makes applyMceEdits count it as unusedType.
  if (uint32_t age = ageOf(e.editType)) {
    setField(w1, icd10::kAgeLow, icd10::kAgeHigh, age);
  } else if (uint32_t sex = sexOf(e.editType)) {
    setField(w1, icd10::kSexLow, icd10::kSexHigh, sex);
  } else if (e.editType == "Principal_Manifestation") {
    setField(w1, icd10::kManifestLow, icd10::kManifestHigh, 1);
  } else if (e.editType == "Principal_Questionable_Admit") {
    w1 |= icd10::kQuestionablePrincipal;
  } else if (e.editType == "Principal_Unacceptable") {
    w1 |= icd10::kUnacceptablePrincipal;
  } else {
    return false;
  }
  return true;
}

bool applyIcd9(const MceEdit& e, Code& code) {
  uint32_t& w1 = code.flags1;
  if (uint32_t age = ageOf(e.editType)) {
    setField(w1, icd9::kAgeLow, icd9::kAgeHigh, age);
  } else if (uint32_t sex = sexOf(e.editType)) {
    setField(w1, icd9::kSexLow, icd9::kSexHigh, sex);
  } else if (e.editType == "Principal_Manifestation") {
    setField(w1, icd9::kManifestLow, icd9::kManifestHigh, 1);
  } else if (e.editType == "Noncovered_Always") {
    setField(w1, icd9::kCoverageLow, icd9::kCoverageHigh, 1);
  } else if (e.editType == "Limited_Coverage") {
    setField(w1, icd9::kCoverageLow, icd9::kCoverageHigh, 2);
  } else {
    return false;
  }
  return true;
}

std::string dottedIcd9Procedure(const std::string& code) {
  // The dot goes after two characters: "0151" becomes "01.51". Codes of two characters or fewer
  // are returned unchanged.
  return code.size() <= 2 ? code : code.substr(0, 2) + "." + code.substr(2);
}

}  // namespace

MceApplyCounts applyMceEdits(const std::vector<MceEdit>& edits, CodeModel& model) {
  MceApplyCounts counts;
  for (const MceEdit& e : edits) {
    // Counted as an unused type rather than an unknown code, since no ICD-10-PCS book is searched
    // at all.
    if (e.icdVersion == 10 && e.procedure) {  // ICD-10-PCS: no book here
      ++counts.unusedType;
      continue;
    }
    Code* code = nullptr;
    if (e.icdVersion == 10)
      code = model.icd10cm.find(dottedIcd10(e.code));
    else if (e.icdVersion == 9)
      code = e.procedure ? model.icd9Proc.find(dottedIcd9Procedure(e.code))
                         : model.icd9Dx.find(dottedIcd9Diagnosis(e.code));
    // An ICD version other than 9 or 10 also leaves code null and lands here.
    if (!code) {
      ++counts.unknownCode;
      continue;
    }
    bool used = e.icdVersion == 10 ? applyIcd10(e, *code) : applyIcd9(e, *code);
    ++(used ? counts.applied : counts.unusedType);
  }
  return counts;
}

MceApplyCounts applyDrgMarks(const std::vector<DrgMarkedCode>& marks, CodeBook& icd10) {
  MceApplyCounts counts;
  for (const DrgMarkedCode& m : marks) {
    Code* code = icd10.find(dottedIcd10(m.code));
    if (!code) {
      ++counts.unknownCode;
      continue;
    }
    // Bits are only ever added, so a code listed in both appendix G and H keeps both CC and MCC.
    switch (m.mark) {
      case DrgMark::kCc: code->flags1 |= icd10::kCc; break;
      case DrgMark::kMcc: code->flags1 |= icd10::kMcc; break;
      case DrgMark::kHac: code->flags2 |= icd10::kHac; break;
      case DrgMark::kConditionalHac: code->flags2 |= icd10::kConditionalHac; break;
    }
    ++counts.applied;
  }
  return counts;
}

}  // namespace kesdata
