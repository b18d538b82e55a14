// `kes print [--pdf FILE] [--code CODE] [--search TEXT] REPORT...`: printed reports.
#include "command.h"
#include "print/windows/print_command.h"

namespace kes::tool {
namespace {

const CommandRegistrar kPrint("print",
                              "[--pdf FILE] [--code CODE] [--search TEXT] REPORT...  print reports "
                              "(\"Code Detail\", \"Tabular Results\", \"Index Listing\", \"Bookmarks\", "
                              "\"Sticky Note\", \"Sticky Notes (All Codes)\") to a PDF file or the "
                              "default printer",
                              kes::print::runPrintCommand);

}  // namespace
}  // namespace kes::tool
