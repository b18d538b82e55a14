// `kes print [--pdf FILE] [--code CODE] [--search TEXT] REPORT...`: printed reports.
#include "command.h"
#include "print/windows/print_command.h"

namespace kes::tool {
namespace {

// Registers print as a data-reading command whose arguments all go to runPrintCommand; the usage
// quotes each REPORT caption because most contain spaces, and the shell would split an unquoted
// "Code Detail" into two words.
const CommandRegistrar kPrint("print",
                              "[--pdf FILE] [--code CODE] [--search TEXT] REPORT...  print reports to a PDF "
                              "file or the default printer; REPORT is a caption of the Print Report dialog "
                              "(\"Code Detail\", \"Tabular Results\", \"Index Listing\", \"Bookmarks\", "
                              "\"Sticky Notes (All Codes)\", \"Guidelines, Notes, References\", "
                              "\"Annotations or Lay Descriptions\", \"Modifiers\", \"Crosscoder\", "
                              "\"CCI Unbundle Edits\", \"DRG Crosscoder\", \"CMS Pub-100 References\", "
                              "\"Sticky Note\")",
                              kes::print::runPrintCommand);

}  // namespace
}  // namespace kes::tool
