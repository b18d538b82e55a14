/*
 * Answers whether a code has notes and builds the pages of its notes sheet, choosing record
 * lookups by code type. hasNotes and sheetContent both read the global index through has(), so
 * with no index every code reports no notes and gets no pages. For ICD-9 and ICD-10 codes, notes
 * live partly on a shorter category code cut from the code's text. sheetContent adds a page only
 * when its record is present, except for ICD-10, whose three pages are added together. The
 * primary-procedure page and its lines come from the PrimaryPxMap this class owns.
 */
#include "edits/code_notes.h"

#include "codes/keslib.h"
#include "settings/process_state.h"
#include "settings/settings_keys.h"
#include "store/record_types.h"
#include "store/t_index.h"

using kes::edits::NotesPage;
using kes::edits::NotesPageKind;
using kes::edits::NotesSheetContent;

namespace {

// Several record types ORed into one value and passed to has() as a single type; the ICD-10 test
// expects a category holding only section notes to count.
constexpr uint32_t kCptNoteTypes =
    BT_CPT_GUIDELINE | BT_CPT_PARENTHETICAL | BT_CPT_ASSIST | BT_CPT_EM_EXAMPLE;
constexpr uint32_t kIcd10NoteTypes =
    BT_ICD10_SECTION_NOTE | BT_ICD10_CATEGORY_NOTE | BT_ICD10_CHAPTER_NOTE;

// A null global index makes every lookup false rather than failing.
bool has(const PackedCode& code, uint32_t type) { return g_index && g_index->HasRecord(code, type); }

// With no dot, find gives npos and substr keeps the whole text: "250.01" gives "250", "J1100"
// stays "J1100".
std::string beforeDot(const std::string& text) { return text.substr(0, text.find('.')); }

PackedCode icd10Code(std::string_view text) { return PackedCode::FromTextAs(text, CT_ICD10CM); }

}  // namespace

bool CodeNotes::hasNotes(const PackedCode& code) {
  const uint32_t type = code.CodeType();
  // Selecting the tabular set has to happen before any has() call below, and only for the ICD code
  // types.
  if (g_index && (type == CT_ICD9_VOL12 || type == CT_ICD9_VOL3 || type == CT_ICD10CM))
    g_index->SelectTabular(code);
  const std::string text = code.ToText();
  switch (type) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3:
      // AHA references are looked up on the code itself, section notes on the part before the dot,
      // so "250.01" has notes through "250".
      return has(code, BT_ICD9_AHA) || has(PackedCode::FromText(beforeDot(text)), BT_ICD9_SECTION_NOTE);
    case CT_CPT: return has(code, kCptNoteTypes);
    case CT_HCPCS: return has(code, BT_HCPCS_SECTION_NOTE);
    // All three ICD-10 note types are looked up on the part before the dot only, so "E11.9" is
    // checked as "E11".
    case CT_ICD10CM: return has(icd10Code(beforeDot(text)), kIcd10NoteTypes);
    default: return false;
  }
}

// Pages are appended in the order the sheet shows them; a code type not handled below gets an
// empty title and no pages.
NotesSheetContent CodeNotes::sheetContent(const PackedCode& code) {
  namespace keys = kes::keys;
  NotesSheetContent sheet;
  const std::string text = code.ToText();
  sheet.codeType = code.CodeType();
  auto add = [&](const char* caption, NotesPageKind kind, const PackedCode& of, uint32_t type) {
    sheet.pages.push_back({caption, kind, of, type});
  };
  switch (sheet.codeType) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: {
      sheet.title = "ICD-9-CM Instructional Notes - " + text;
      sheet.positionKey = keys::kWindowIcd9TabularNotes;
      sheet.helpTopic = "86";
      // E codes keep four characters and others three: "E880.1" gives "E880", "250.00" gives
      // "250".
      const PackedCode category = PackedCode::FromText(text.substr(0, text[0] == 'E' ? 4 : 3));
      if (has(category, BT_ICD9_SECTION_NOTE))
        add(sheet.codeType == CT_ICD9_VOL12 ? "Instructional Notes" : "Section Notes",
            NotesPageKind::Text, category, BT_ICD9_SECTION_NOTE);
      if (has(code, BT_ICD9_AHA)) add("References", NotesPageKind::References, code, BT_ICD9_AHA);
      break;
    }
    case CT_CPT: {
      sheet.title = "CPT Section Notes - " + text;
      sheet.positionKey = keys::kWindowGuidelineScreen;
      sheet.helpTopic = "187";
      if (has(code, BT_CPT_GUIDELINE)) add("Section Notes", NotesPageKind::Text, code, BT_CPT_GUIDELINE);
      if (has(code, BT_CPT_PARENTHETICAL))
        add("Instructions", NotesPageKind::Text, code, BT_CPT_PARENTHETICAL);
      if (has(code, BT_CPT_ASSIST)) add("References", NotesPageKind::References, code, BT_CPT_ASSIST);
      if (primaryPx_.contains(text)) {
        // Set before the append, so it equals the new page's index: after three earlier pages it
        // is 3.
        sheet.primaryPage = static_cast<int>(sheet.pages.size());
        add("Primary Px", NotesPageKind::PrimaryProcedures, code, 0);
      }
      if (has(code, BT_CPT_EM_EXAMPLE)) add("Examples", NotesPageKind::Text, code, BT_CPT_EM_EXAMPLE);
      break;
    }
    case CT_HCPCS:
      sheet.title = "HCPCS Section Notes - " + text;
      sheet.positionKey = keys::kWindowHcpcsSectionNotes;
      sheet.helpTopic = "215";
      if (has(code, BT_HCPCS_SECTION_NOTE))
        add("Section Notes", NotesPageKind::Text, code, BT_HCPCS_SECTION_NOTE);
      break;
    case CT_ICD10CM: {
      sheet.title = "ICD-10-CM Instructional Notes - " + text;
      sheet.positionKey = keys::kWindowIcd10TabularNotes;
      sheet.helpTopic = "icd10_instructional_notes.htm";
      const PackedCode category = icd10Code(text.substr(0, 3));
      // substr caps the text at 15 characters, so a shorter code such as "E11.9" is kept whole
      // while the category is "E11".
      const PackedCode full = icd10Code(text.substr(0, 15));
      // The three pages come together, each reading its own record, present or not.
      if (has(category, BT_ICD10_SECTION_NOTE) || has(full, BT_ICD10_CATEGORY_NOTE) ||
          has(category, BT_ICD10_CHAPTER_NOTE)) {
        add("Section Notes", NotesPageKind::Text, category, BT_ICD10_SECTION_NOTE);
        add("Category Notes", NotesPageKind::Text, full, BT_ICD10_CATEGORY_NOTE);
        add("Chapter Notes", NotesPageKind::Text, category, BT_ICD10_CHAPTER_NOTE);
      }
      break;
    }
    default: break;
  }
  return sheet;
}

std::string CodeNotes::pickedCodeText(const NotesSheetContent& sheet, const PackedCode& picked) {
  std::string text = picked.ToText();
  // The empty check guards text[0]; only an ICD-10-CM sheet marks a V code, so "V10" becomes
  // "V10#" and a CPT "11000" stays as is.
  if (sheet.codeType == CT_ICD10CM && !text.empty() && text[0] == 'V') text += '#';
  return text;
}

std::vector<kes::edits::CrosscodeLine> CodeNotes::primaryProcedureLines(const PackedCode& addOnCode) {
  std::vector<PackedCode> codes;
  // Each listed text is rebuilt with FromText and kept, in list order, only if the store holds
  // that code.
  for (const std::string& text : primaryPx_.list(addOnCode.ToText())) {
    const PackedCode code = PackedCode::FromText(text);
    if (Keslib::codeExists(code)) codes.push_back(code);
  }
  return kes::edits::crosscodeLines(codes);
}
