// Which viewers have something to show for the current code: the enabling rules of the lookup
// window's toolbar. The Notes command asks CodeNotes::hasNotes.
#pragma once

#include <string_view>

#include "codes/packed_code.h"

class CCI;

namespace kes::edits {

// Annotations <F4>: ICD-9-CM annotation, CPT lay description or HCPCS annotation.
bool hasAnnotations(const PackedCode& code);
// Modifiers <F5>: a CPT or HCPCS code with modifiers.
bool hasModifiers(const PackedCode& code);
// Unbundles <F6>: a CPT or HCPCS code that the CCI edits in force list (none without a reader).
bool hasUnbundles(const CCI* cci, const PackedCode& code);
// Surgical crosscodes <F7>: ICD-9-CM procedure crosscodes, CPT or HCPCS crosscodes.
bool hasCrosscodes(const PackedCode& code);
// DRG crosscodes <F8>: an ICD-9-CM code with DRGs.
bool hasDrgCrosscodes(const PackedCode& code);
// CMS Policy <F9>: CPT or HCPCS policy texts.
bool hasPolicies(const PackedCode& code);
// The mapping button: the selected code's text, read as ICD-10-CM, has an ICD-9-CM mapping.
bool hasIcd9Mapping(std::string_view codeText);

}  // namespace kes::edits
