// Every report the Print Report dialog offers, in printing order: its report bit, its check
// box, when it is available and how its content is filled. Adding a report is one entry in
// the table of report_table.cc.
#pragma once

#include <string>
#include <vector>

#include "print/print_context.h"
#include "print/print_job.h"

namespace kes::print {

// Report bits: the dialog hands their OR to the print job.
enum ReportBit : int {
  RB_CODE_DETAIL = 1,
  RB_TABULAR_RESULTS = 2,
  RB_BOOKMARKS = 4,
  RB_CCI = 32,
  RB_CROSSCODES = 64,
  RB_DRG = 128,
  RB_AHA_REFERENCES = 256,
  RB_NOTES = 512,
  RB_ANNOTATIONS = 1024,
  RB_MODIFIERS = 4096,
  RB_STICKY_NOTE = 8192,
  RB_ALL_STICKY_NOTES = 16384,
  RB_INDEX_LISTING = 32768,
  RB_CPT_ASSISTANT = 65536,
  RB_CMS_REFERENCES = 524288,
};

enum class ReportGroup { General, CodeSpecific };

struct ReportEntry {
  int bit;
  int control;          // the dialog's check box; reports sharing one are ticked together
  const char* caption;  // the check box's caption
  ReportGroup group;
  int boxOrder;  // the box's place in its group, top to bottom
  bool (*available)(const PrintContext&);
  ReportContent (*build)(const PrintContext&);
};

// In printing order.
const std::vector<ReportEntry>& reportTable();

// One check box of the Print Report dialog.
struct ReportOption {
  int control;
  std::string caption;
  ReportGroup group;
  int bits;      // the reports it asks for
  bool enabled;  // one of them has something to print
};
// The boxes of both groups, each group top to bottom.
std::vector<ReportOption> reportOptions(const PrintContext& context);

// The caption's reports in `bits`, in printing order, filled when each starts.
std::vector<ReportSource> reportSources(int bits, const PrintContext& context);

// The report bits of a dialog caption (as `kes print` names them, in any case); 0 for an
// unknown one.
int reportBitsOfCaption(const std::string& caption);

}  // namespace kes::print
