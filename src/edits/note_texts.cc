/*
 * Produces the texts of the notes sheet pages and of the per-type annotation dialogs from
 * master-store records. notesPageText fetches by size, turns a missing record into a per-type
 * placeholder, and expands the E/M example's "^" separators. annotationFor picks an AnnotationKind
 * by code type, fetches its record, and passes it to annotationText, which breaks ICD-9 annotation
 * lines at "~". Two lookup helpers choose the failure and placeholder messages by record type.
 */
#include "edits/note_texts.h"

#include "edits/record_fetch.h"
#include "settings/message_sink.h"
#include "store/record_types.h"

namespace kes::edits {
namespace {

const char* fetchFailure(uint32_t type) {
  switch (type) {
    case BT_CPT_GUIDELINE: return "Unable to load Guideline data in MNotesInternalPP::OnInitDialog()";
    case BT_CPT_PARENTHETICAL: return "Unable to load Parenthetical data in MNotesInternalPP::OnInitDialog()";
    case BT_ICD10_CATEGORY_NOTE: return "Unable to load Category Note data in MNotesInternalPP::OnInitDialog()";
    case BT_ICD10_CHAPTER_NOTE: return "Unable to load Chapter Note data in MNotesInternalPP::OnInitDialog()";
    case BT_CPT_EM_EXAMPLE: return "Unable to load EM_Example data in MNotesInternalPP::OnInitDialog()";
    // Every other type, including both section note types, gets the Section Note failure text.
    default: return "Unable to load Section Note data in MNotesInternalPP::OnInitDialog()";
  }
}

const char* missingNote(uint32_t type) {
  switch (type) {
    case BT_ICD10_SECTION_NOTE:
    case BT_ICD9_SECTION_NOTE: return "Unable to load Section Note";
    case BT_ICD10_CATEGORY_NOTE: return "Unable to load Category Note";
    case BT_ICD10_CHAPTER_NOTE: return "Unable to load Chapter Note";
    // For other types a missing record gives an empty page.
    default: return "";
  }
}

// Each occurrence becomes the whole replacement; "a^b" with "\r\n\r\n" gives "a\r\n\r\nb".
std::string replaceAll(std::string text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == from) out += to;
    else out += c;
  }
  return out;
}

}  // namespace

std::string notesPageText(const PackedCode& code, uint32_t type) {
  // Only the E/M example has a fixed capacity; 0 tells fetchBySize to apply no limit.
  const int capacity = type == BT_CPT_EM_EXAMPLE ? kEmExampleCapacity : 0;
  std::optional<std::string> bytes = fetchBySize(code, type, fetchFailure(type), capacity);
  // nullopt means the fetch failed and its message was already shown; an empty string means the
  // store reported a size of zero or less.
  if (!bytes) return {};
  if (bytes->empty()) return missingNote(type);
  std::string text = recordText(*bytes);
  // recordText cuts the text at its first NUL before any replacement.
  return type == BT_CPT_EM_EXAMPLE ? replaceAll(text, '^', "\r\n\r\n") : text;
}

const AnnotationKind* annotationKindOf(uint32_t codeType) {
  // These statics are built once, so the returned pointers stay valid for the life of the program.
  static const AnnotationKind kIcd9{BT_ICD9_ANNOTATION, "ICD-9 Annotations - ", 174, 242,
                                    "Unable to load data in MIcd9AnnotationsDlg::ShowCode()"};
  static const AnnotationKind kCpt{BT_CPT_LAY, "CPT Lay Descriptions - ", 187, 188,
                                   "Unable to load data in MCptLayDlg::ShowCode()"};
  static const AnnotationKind kHcpcs{BT_HCPCS_ANNOTATION, "HCPCS Annotations - ", 219, 216,
                                     "Unable to load data in MHcpcsAnnotationsDlg::ShowCode()"};
  switch (codeType) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: return &kIcd9;
    case CT_CPT: return &kCpt;
    case CT_HCPCS: return &kHcpcs;
    default: return nullptr;
  }
}

std::string annotationText(uint32_t recordType, const std::string& bytes) {
  std::string text = recordText(bytes);
  return recordType == BT_ICD9_ANNOTATION ? replaceAll(text, '~', "\r\n") : text;
}

AnnotationContent annotationFor(const PackedCode& code) {
  const AnnotationKind* kind = annotationKindOf(code.CodeType());
  if (!kind) {
    showMessage("Invalid code type in MBaseDialog::OnLight()", "", Icon::Error);
    return {};
  }
  // Only this path sets validType to true; text stays empty when there is no record.
  AnnotationContent a{kind->title + code.ToText(), {}, kind->resource, kind->helpTopic, true};
  if (std::optional<std::string> bytes = fetchRecord(code, kind->recordType, kind->failure))
    a.text = annotationText(kind->recordType, *bytes);
  return a;
}

}  // namespace kes::edits
