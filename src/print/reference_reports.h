// The reports of a code's notes, publication references, annotations and CMS Pub-100 policies.
#pragma once

#include <string>
#include <string_view>

#include "codes/packed_code.h"
#include "edits/references.h"
#include "print/print_job.h"

class PrimaryPxMap;

namespace kes::print {

// The notes of the code's book: ICD-9-CM instructional notes of its category, CPT section notes
// and instructions followed by the add-on code's primary procedures, HCPCS section notes,
// ICD-10-CM section, category and chapter notes. `primaryProcedures` may be null.
ReportContent notesReport(const PackedCode& code, PrimaryPxMap* primaryProcedures);
// Whether notesReport has something to print.
bool hasNotesToPrint(const PackedCode& code, PrimaryPxMap* primaryProcedures);

// AHA Coding Clinic (record type 0x20000) and CPT Assistant (256) references: year, issue and,
// for CPT Assistant, pages.
ReportContent codingClinicReport(const PackedCode& code);
ReportContent cptAssistantReport(const PackedCode& code);
// "year|issue" (Coding Clinic, a single month when the issue spans one) or "year|issue|p. pages".
std::string referenceLine(const edits::Reference& reference, bool cptAssistant);

// ICD-9-CM annotations, CPT lay descriptions or HCPCS annotations.
ReportContent annotationsReport(const PackedCode& code);

// The CMS Pub-100 policies of a CPT or HCPCS code, each under its first line.
ReportContent policiesReport(const PackedCode& code);

// A primary procedure's description broken for the page: lines of at most 85 characters where
// blanks allow, each break a CR LF and a tab.
std::string wrapPrimaryDescription(std::string_view description);

}  // namespace kes::print
