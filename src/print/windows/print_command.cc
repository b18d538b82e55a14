/*
 * Implements `kes print`. It parses the options and report captions, turns each caption into
 * report bits, and builds a PrintContext like the one the lookup window holds: selected code,
 * search results, CCI edits and user stores. Only then does it make a Qt application if none
 * exists and print through MPrint, to a PDF file or the default printer. Bad arguments return 2
 * before any store or application is touched.
 */
#include "print/windows/print_command.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "edits/cci.h"
#include "edits/primary_px_map.h"
#include "print/print_context.h"
#include "print/report_table.h"
#include "print/windows/mprint.h"
#include "search/result_tree.h"
#include "search/word_normalize.h"
#include "search/word_search.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "userdata/user_stores.h"

namespace kes::print {
namespace {

struct Arguments {
  std::string pdf, code, search;
  std::vector<std::string> reports;
};

// Each option takes the next argument as its value, and a repeated option keeps the last value.
// Other arguments starting with '-' fail, except a lone "-", which counts as a caption. For
// example, {"--pdf", "a.pdf", "Code Detail"} gives pdf "a.pdf" and one report.
bool parse(const std::vector<std::string>& args, Arguments& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* value = arg == "--pdf" ? &out.pdf : arg == "--code" ? &out.code : arg == "--search" ? &out.search : nullptr;
    if (value) {
      // An option as the last argument has no value, so parsing fails.
      if (i + 1 >= args.size()) return false;
      *value = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return false;
    } else {
      out.reports.push_back(arg);
    }
  }
  return !out.reports.empty();
}

// Printing needs a Qt application for fonts and printers; without a display it runs off-screen.
std::unique_ptr<QGuiApplication> ensureApplication() {
  // Returns null when an application already exists, so the caller's application is used and not
  // replaced.
  if (QCoreApplication::instance()) return nullptr;
  // Off-screen only when there is neither an X nor a Wayland display and no platform was chosen
  // explicitly.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // Qt wants a private runtime folder; a tool run from a script may have none.
    const QString dir = QDir::temp().filePath(QStringLiteral("kes-runtime-%1").arg(getuid()));
    QDir().mkpath(dir);
    // Owner-only permissions, as the runtime folder is private.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
  }
  // QGuiApplication keeps references to argc and argv, so they are static and outlive the returned
  // application.
  static int argc = 1;
  static char name[] = "kes";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int runPrintCommand(const std::vector<std::string>& args) {
  Arguments a;
  if (!parse(args, a)) {
    std::fprintf(stderr, "%s\n", kPrintUsage);
    return 2;
  }
  int bits = 0;
  for (const std::string& caption : a.reports) {
    const int reportBits = reportBitsOfCaption(caption);
    // A caption with no bits is unknown; the error then lists every caption, taken from the
    // options of an empty context.
    if (reportBits == 0) {
      std::fprintf(stderr, "kes print: unknown report \"%s\"; reports:", caption.c_str());
      for (const ReportOption& option : reportOptions({})) std::fprintf(stderr, " \"%s\"", option.caption.c_str());
      std::fprintf(stderr, "\n");
      return 2;
    }
    // Bits are ORed, so naming a report twice prints it once.
    bits |= reportBits;
  }

  PrintContext context;
  if (!a.code.empty()) {
    // The code is upper-cased before parsing, so "e11.9" selects E11.9.
    context.code = PackedCode::FromText(search::toUpper(a.code));
    if (!context.code.IsValid()) {
      std::fprintf(stderr, "kes print: \"%s\" is not a code\n", a.code.c_str());
      return 2;
    }
    g_index->SelectTabular(context.code);
    // Selecting the code in g_index fills its tabular listing, and the listing's line count
    // decides whether the context has lines.
    context.listingHasLines = g_index->TabularLineCount() > 0;
  }
  search::MResultTree results;
  if (!a.search.empty()) {
    context.searchText = a.search;
    std::string query = search::normalizeQuery(search::toUpper(a.search));
    std::vector<std::string> lines;
    search::DoSearchResults words;
    words.search(31, query, lines, 1000);
    // `results` owns the tree the context points to, so it must stay alive until the job ends.
    results.setResults(lines);
    context.resultTree = &results.tree();
    context.hasIndexResults = true;
  }
  // The edit readers the lookup window would hold; the CCI edition in force only when asked for,
  // as loading it reports a missing data set.
  std::unique_ptr<CCI> cci;
  if (bits & RB_CCI) {
    cci = std::make_unique<CCI>();
    cci->loadData(cci->dataSetId());
    context.cci = cci.get();
  }
  PrimaryPxMap primaryProcedures;
  context.primaryProcedures = &primaryProcedures;
  context.network = state().networkInstall;
  std::unique_ptr<userdata::UserStores> stores =
      userdata::openUserStores(false, context.network, userdata::storeDescriptions());
  context.bookmarks = &stores->bookmarks;
  context.notes = &stores->notes;

  // These are warnings only; the job still runs, and a job that prints no pages ends with exit
  // code 1 below.
  for (const ReportOption& option : reportOptions(context))
    if ((bits & option.bits) && !option.enabled)
      std::fprintf(stderr, "kes print: nothing to print for \"%s\"\n", option.caption.c_str());

  // The application, when made here, lives until this function returns, through the print job.
  std::unique_ptr<QGuiApplication> app = ensureApplication();
  MPrint view;
  if (!a.pdf.empty()) {
    view.setPdfFile(QString::fromLocal8Bit(a.pdf.c_str()));
  } else if (!view.hasDefaultPrinter()) {
    std::fprintf(stderr, "kes print: %s\n", kNoPrinterInstalled);
    return 1;
  }
  const PrintJobResult result = view.print(reportSources(bits, context));
  if (!result.ok) return 1;
  // A job that succeeds but prints no pages also counts as a failure.
  if (result.pages == 0) {
    std::fprintf(stderr, "kes print: nothing printed\n");
    return 1;
  }
  std::fprintf(stderr, "kes print: %d page%s to %s\n", result.pages, result.pages == 1 ? "" : "s",
               a.pdf.empty() ? qPrintable(view.printer().printerName()) : a.pdf.c_str());
  return 0;
}

}  // namespace kes::print
