// The reports of a code's crosscodes, DRG crosscodes and modifiers.
#pragma once

#include <string>

#include "codes/packed_code.h"
#include "edits/drg_blocks.h"
#include "print/print_data.h"
#include "print/print_job.h"

namespace kes::print {

// Crosscodes in two columns: an ICD-9-CM code's CPT codes in stored order; a CPT or HCPCS
// code's crosscodes by group, each group under its heading, in the order the crosscode sheets
// show them. No lines without the record.
ReportContent crosscodesReport(const PackedCode& code);

// The DRG crosscodes of an ICD-9-CM code: the header row, then one line per DRG with its
// footnote.
ReportContent drgReport(const PackedCode& code);
// "number|title|GMLOS|AMLOS|RW|MDC|footnote", the numbers as the DRG sheet writes them.
std::string drgLine(const edits::DrgBlock& block);

// The modifiers of an ICD-9-CM, CPT or HCPCS code, with column headers.
CPrintData modifiersReport(const PackedCode& code);

}  // namespace kes::print
