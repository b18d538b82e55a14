// The texts of the notes pages and of the annotation dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "codes/packed_code.h"

namespace kes::edits {

// The E/M example is read into a buffer of this size.
inline constexpr int kEmExampleCapacity = 10000;

// What a text page of the notes sheet shows for record `type` of `code`: the fetched text;
// for a missing section, category or chapter note "Unable to load ... Note"; nothing when the
// fetch fails (after its message). Line breaks stay "\r\n".
std::string notesPageText(const PackedCode& code, uint32_t type);

// One annotation dialog: ICD-9-CM annotations, the CPT lay description or HCPCS annotations.
struct AnnotationContent {
  std::string title;
  std::string text;              // empty when the store has no record or the fetch failed
  unsigned resource = 0;         // its size is kept under this resource's section
  int helpTopic = 0;
  bool validType = false;        // false: the code's type has no annotation dialog
};

// The record an annotation dialog of a code type shows, and the dialog's title and fetch failure.
struct AnnotationKind {
  uint32_t recordType;
  const char* title;  // followed by the code
  unsigned resource;
  int helpTopic;
  const char* failure;
};
// Null for a type without an annotation dialog (ICD-10-CM).
const AnnotationKind* annotationKindOf(uint32_t codeType);
// The text of a fetched annotation record: ICD-9-CM annotations break their lines at "~".
std::string annotationText(uint32_t recordType, const std::string& bytes);

// The dialog of the code's type with its text. Another type shows
// "Invalid code type in MBaseDialog::OnLight()" and gives validType false.
AnnotationContent annotationFor(const PackedCode& code);

}  // namespace kes::edits
