/*
 * Builds the line reports of a code's notes, publication references, annotations and CMS Pub-100
 * policies, choosing the lookups by the code's book. Each builder fetches one stored record with
 * fetchReportRecord, puts a title line first, appends the record's text and hands the lines to
 * lineReport with a report name and layout. When the record is missing, the lines stay empty.
 * hasNotesToPrint repeats notesReport's lookups as index checks without fetching, so the two must
 * change together. CPT notes can also list primary procedures from a PrimaryPxMap, with each
 * description wrapped by wrapPrimaryDescription.
 */
#include "print/reference_reports.h"

#include <cstdio>

#include "codes/keslib.h"
#include "edits/note_texts.h"
#include "edits/primary_px_map.h"
#include "edits/record_fetch.h"
#include "print/report_records.h"
#include "print/stored_text_lines.h"
#include "settings/process_state.h"
#include "store/record_types.h"
#include "store/t_index.h"

namespace kes::print {
namespace {

// Longer lines, with the code before them, would overflow the page and leave a word alone.
constexpr size_t kPrimaryDescriptionWidth = 85;
// The code and its indent stay within the first tab stop, so one tab goes on under the
// description.
constexpr std::string_view kPrimaryDescriptionBreak = "\r\n\t";

// False when no global index is loaded. `types` may be an OR of record types, as hasNotesToPrint
// passes for CPT guidelines and instructions.
bool has(const PackedCode& code, uint32_t types) { return g_index && g_index->HasRecord(code, types); }

// Keeps the text before the first dot, so "250.01" gives "250". Text without a dot stays whole,
// because find returns npos and substr(0, npos) takes everything.
PackedCode icd9Category(const std::string& text) { return PackedCode::FromText(text.substr(0, text.find('.'))); }

// ICD-10-CM notes: section and chapter notes hang on the category, category notes on the code.
struct Icd10Note {
  // Printed after "0|" as the note's heading line.
  const char* heading;
  // True when the note hangs on the three-character category rather than on the code itself.
  bool ofCategory;
  // The record type fetched from the owner code.
  uint32_t type;
};
// The array order is the order the notes print in, and the order hasNotesToPrint checks them.
constexpr Icd10Note kIcd10Notes[] = {{"Section Notes", true, BT_ICD10_SECTION_NOTE},
                                     {"Category Notes", false, BT_ICD10_CATEGORY_NOTE},
                                     {"Chapter Notes", true, BT_ICD10_CHAPTER_NOTE}};
// For "E11.9", section and chapter notes are looked up on "E11" and category notes on "E11.9". The
// 15-character cut keeps the whole code, and the text is always read as ICD-10-CM.
PackedCode icd10NoteOwner(const std::string& text, const Icd10Note& note) {
  return PackedCode::FromTextAs(text.substr(0, note.ofCategory ? 3 : 15), CT_ICD10CM);
}

// Makes one line per code that the map lists for this code, as "code\tdescription". Codes unknown
// to Keslib are skipped. A failed description fetch still gives the line "code\t". The description
// is cut at its first tab before wrapping.
std::vector<std::string> primaryProcedureLines(const PackedCode& code, PrimaryPxMap& map) {
  std::vector<std::string> lines;
  for (const std::string& text : map.list(code.ToText())) {
    const PackedCode primary = PackedCode::FromText(text);
    if (!Keslib::codeExists(primary)) continue;
    // snprintf truncates the message to 63 characters for a long code text.
    char failure[64];
    std::snprintf(failure, sizeof failure, "Unable to load Primary PX data for %s", text.c_str());
    std::string description;
    if (auto bytes = edits::fetchRecord(primary, descriptionRecordType(primary.CodeType()), failure)) {
      description = edits::recordText(*bytes);
      description = wrapPrimaryDescription(description.substr(0, description.find('\t')));
    }
    lines.push_back(text + "\t" + description);
  }
  return lines;
}

ReportContent cptNotes(const PackedCode& code, PrimaryPxMap* primaryProcedures) {
  const std::string text = code.ToText();
  std::vector<std::string> lines;
  if (auto guidelines = fetchReportRecord(code, BT_CPT_GUIDELINE)) {
    lines = {"CPT Section Notes - " + text, "0|Section Notes"};
    appendStoredText(edits::recordText(*guidelines), TextRule::Notes, lines);
  }
  if (auto instructions = fetchReportRecord(code, BT_CPT_PARENTHETICAL)) {
    // Lines hold fewer than two entries only when no guidelines were found. In that case the title
    // names instructions alone; otherwise the combined title replaces the guidelines title.
    std::string title = (lines.size() < 2 ? "CPT Instructions - " : "CPT Guidelines & Instructions - ") + text;
    if (lines.empty()) lines.push_back(std::move(title));
    else lines[0] = std::move(title);
    lines.push_back("0|Instructions");
    appendStoredText(edits::recordText(*instructions), TextRule::Notes, lines);
  }
  if (primaryProcedures) {
    std::vector<std::string> primary = primaryProcedureLines(code, *primaryProcedures);
    if (!primary.empty()) {
      // An add-on code may have primary procedures and no notes: they still need a title.
      if (lines.empty()) lines.push_back("CPT Section Notes - " + text);
      // Like the other "0|" heading lines, but the CR LF puts a blank line above the primary
      // procedures.
      lines.push_back("0|\r\nPrimary PX");
      lines.insert(lines.end(), primary.begin(), primary.end());
    }
  }
  return lineReport("CPT Section Notes", std::move(lines), LineLayout::Notes);
}

// Notes are looked up on the category but titled with the full code, so "250.01" prints the notes
// of "250" under "250.01".
ReportContent icd9Notes(const PackedCode& code) {
  const std::string text = code.ToText();
  std::vector<std::string> lines;
  // The category's notes under the full code's title.
  if (auto notes = fetchReportRecord(icd9Category(text), BT_ICD9_SECTION_NOTE)) {
    lines.push_back("ICD-9-CM Instructional Notes - " + text);
    appendStoredText(edits::recordText(*notes), TextRule::FirstLineHeading, lines);
  }
  return lineReport("ICD-9-CM Instructional Notes", std::move(lines), LineLayout::OneColumn);
}

ReportContent hcpcsNotes(const PackedCode& code) {
  std::vector<std::string> lines;
  if (auto notes = fetchReportRecord(code, BT_HCPCS_SECTION_NOTE)) {
    lines.push_back("HCPCS Section Notes - " + code.ToText());
    appendStoredText(edits::recordText(*notes), TextRule::FirstLineHeading, lines);
  }
  // Unlike the other notes reports, HCPCS notes print in two columns.
  return lineReport("HCPCS Section Notes", std::move(lines), LineLayout::TwoColumn);
}

ReportContent icd10Notes(const PackedCode& code) {
  const std::string text = code.ToText();
  // The title goes in first so each note kind can append after it. It is removed below when no
  // note adds anything.
  std::vector<std::string> lines{"ICD-10-CM Instructional Notes - " + text};
  for (const Icd10Note& note : kIcd10Notes) {
    auto bytes = fetchReportRecord(icd10NoteOwner(text, note), note.type);
    if (!bytes) continue;
    // The size before the heading shows whether appendStoredText added any line.
    const size_t before = lines.size();
    lines.push_back(std::string("0|") + note.heading);
    appendStoredText(edits::recordText(*bytes), TextRule::Plain, lines);
    if (lines.size() == before + 1) lines.pop_back();  // an empty note leaves its heading out
  }
  // Only the title is left, so the report is emptied, like the other builders when nothing is
  // found.
  if (lines.size() == 1) lines.clear();
  return lineReport("ICD-10-CM Instructional Notes", std::move(lines), LineLayout::OneColumn);
}

// The flag picks both the record type and the title. Each decoded reference becomes one line
// through referenceLine.
ReportContent referencesReport(const PackedCode& code, bool cptAssistant) {
  std::vector<std::string> lines;
  if (auto bytes = fetchReportRecord(code, cptAssistant ? BT_CPT_ASSIST : BT_ICD9_AHA)) {
    lines.push_back((cptAssistant ? "CPT Assistant Reference - " : "AHA Coding Clinic Reference - ") + code.ToText());
    for (const edits::Reference& reference : edits::decodeReferences(*bytes))
      lines.push_back(referenceLine(reference, cptAssistant));
  }
  return lineReport(cptAssistant ? "CPT Assistant References" : "AHA Clinical Codes", std::move(lines),
                    LineLayout::Reference);
}

}  // namespace

// Both ICD-9-CM volumes share the ICD-9 notes. Any other book gives empty content.
ReportContent notesReport(const PackedCode& code, PrimaryPxMap* primaryProcedures) {
  switch (code.CodeType()) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: return icd9Notes(code);
    case CT_CPT: return cptNotes(code, primaryProcedures);
    case CT_HCPCS: return hcpcsNotes(code);
    case CT_ICD10CM: return icd10Notes(code);
    default: return {};
  }
}

// Checks only that the records exist, without fetching them. For CPT, the map counts when it lists
// the code at all.
bool hasNotesToPrint(const PackedCode& code, PrimaryPxMap* primaryProcedures) {
  const std::string text = code.ToText();
  switch (code.CodeType()) {
    case CT_ICD9_VOL12:
    case CT_ICD9_VOL3: return has(icd9Category(text), BT_ICD9_SECTION_NOTE);
    case CT_CPT:
      return has(code, BT_CPT_GUIDELINE | BT_CPT_PARENTHETICAL) ||
             (primaryProcedures && primaryProcedures->contains(text));
    case CT_HCPCS: return has(code, BT_HCPCS_SECTION_NOTE);
    case CT_ICD10CM:
      for (const Icd10Note& note : kIcd10Notes)
        if (has(icd10NoteOwner(text, note), note.type)) return true;
      return false;
    default: return false;
  }
}

std::string referenceLine(const edits::Reference& reference, bool cptAssistant) {
  const std::string year = std::to_string(reference.year);
  // For example, "2015|<issue>|p. 7", where the issue text comes from edits::cptAssistantIssue.
  if (cptAssistant) return year + "|" + edits::cptAssistantIssue(reference) + "|p. " + reference.pages;
  // A single month is printed when both issue letters match and are not 'Q'. Two 'Q' letters still
  // go through codingClinicIssue.
  const bool oneMonth = reference.issue1 != 'Q' && reference.issue1 == reference.issue2;
  return year + "|" + (oneMonth ? edits::monthName(reference.issue1) : edits::codingClinicIssue(reference));
}

ReportContent codingClinicReport(const PackedCode& code) { return referencesReport(code, false); }
ReportContent cptAssistantReport(const PackedCode& code) { return referencesReport(code, true); }

// Code types without an annotation kind give empty content. The title comes from the kind, and the
// report name from the code type: anything other than CPT or HCPCS is named "ICD-9 Annotations".
ReportContent annotationsReport(const PackedCode& code) {
  const edits::AnnotationKind* kind = edits::annotationKindOf(code.CodeType());
  if (!kind) return {};
  std::vector<std::string> lines;
  if (auto bytes = fetchReportRecord(code, kind->recordType)) {
    lines.push_back(kind->title + code.ToText());
    appendStoredText(edits::annotationText(kind->recordType, *bytes), TextRule::Plain, lines);
  }
  const char* name = code.CodeType() == CT_CPT     ? "Lay Descriptions"
                     : code.CodeType() == CT_HCPCS ? "HCPCS Annotations"
                                                   : "ICD-9 Annotations";
  return lineReport(name, std::move(lines), LineLayout::OneColumn);
}

ReportContent policiesReport(const PackedCode& code) {
  const bool cpt = code.CodeType() == CT_CPT;
  // Only CPT and HCPCS codes have policy reports; every other type returns empty content.
  if (!cpt && code.CodeType() != CT_HCPCS) return {};
  const std::string book = cpt ? "CPT" : "HCPCS";
  std::vector<std::string> lines;
  if (auto bytes = fetchReportRecord(code, cpt ? BT_CPT_POLICY : BT_HCPCS_POLICY)) {
    lines.push_back(book + " CMS Pub-100 References - " + code.ToText());
    appendPolicyTexts(*bytes, lines);
  }
  return lineReport(book + " CMS Pub-100 References", std::move(lines), LineLayout::OneColumn);
}

// Remembers where the last blank landed in the output. Once the current line passes 85 characters,
// that blank becomes CR LF tab and the new line starts after the tab. With blanks at 80 and 90,
// the 86th character turns the blank at 80 into the break, so the size grows by 2 and lineStart
// becomes 83. A run of more than 85 characters without a blank stays unbroken.
std::string wrapPrimaryDescription(std::string_view description) {
  std::string wrapped;
  size_t lineStart = 0, lastBlank = std::string::npos;
  for (char c : description) {
    if (c == ' ') lastBlank = wrapped.size();
    wrapped += c;
    if (wrapped.size() - lineStart > kPrimaryDescriptionWidth && lastBlank != std::string::npos) {
      wrapped.replace(lastBlank, 1, kPrimaryDescriptionBreak);
      lineStart = lastBlank + kPrimaryDescriptionBreak.size();
      // The break uses up the blank, so the next break needs a blank inside the new line.
      lastBlank = std::string::npos;
    }
  }
  return wrapped;
}

}  // namespace kes::print
