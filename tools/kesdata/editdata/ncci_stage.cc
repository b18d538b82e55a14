// Writes the CCI data sets (cciunbun_0..3) and the primary-procedure files (primary_px) from the
// NCCI tables a manifest names: a licensee's, or the invented sample.
#include <set>

#include "editdata/ncci_files.h"
#include "io/text.h"
#include "model/code_model.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "writers/file_output.h"

namespace kesdata {
namespace {

// Writes one output file atomically under the output folder; a failure is reported as an error and
// returns false, so the caller can stop the stage.
bool writeOut(CompileContext& ctx, const std::string& name, const std::string& bytes) {
  std::string error;
  if (writeFileAtomically(ctx.outDir / name, bytes, &error)) return true;
  ctx.report->error("cannot write " + name + ": " + error);
  return false;
}

// Reads every file of a table; a file that cannot be read fails the compile.
template <typename Row, typename Parse>
bool readTables(CompileContext& ctx, const std::vector<std::filesystem::path>& files, Parse parse,
                std::vector<Row>* rows) {
  // The rows of all files are appended to one vector in file order, so a data set split over
  // several files counts as one table. Malformed rows are only rejections, but an unreadable file
  // stops the compile.
  for (const auto& file : files) {
    std::string text;
    if (!readWholeFile(file.string(), &text)) {
      ctx.report->error("cannot read NCCI table " + file.string());
      return false;
    }
    ParseIssues issues;
    auto more = parse(text, &issues);
    for (const ParseIssue& issue : issues) ctx.report->reject(file, issue.line, issue.why);
    rows->insert(rows->end(), more.begin(), more.end());
  }
  return true;
}

bool runNcci(CompileContext& ctx, CodeModel& model) {
  Report& report = *ctx.report;
  std::string text;
  if (!readWholeFile(ctx.ncciFile.string(), &text)) {
    report.error("cannot read NCCI manifest " + ctx.ncciFile.string());
    return false;
  }
  ParseIssues issues;
  // Malformed manifest lines become rejections and are skipped, so the stage goes on with the
  // lines that parsed.
  NcciManifest manifest = parseNcciManifest(text, ctx.ncciFile.parent_path(), &issues);
  for (const ParseIssue& issue : issues) report.reject(ctx.ncciFile, issue.line, issue.why);

  for (const CciDataSetInput& set : manifest.dataSets) {
    std::vector<PtpRow> rows;
    if (!readTables(ctx, set.files, parsePtpTable, &rows)) return false;
    std::vector<kes::edits::CciEdit> edits = cciEditsInForce(rows, set.editionDate);
    // Codes of in-force pairs that no compiled book holds are only counted in a note; the pairs
    // are still written.
    std::set<PackedCode> unknown;
    for (const auto& e : edits)
      for (const PackedCode& c : {e.column1, e.column2})
        if (!model.find(c)) unknown.insert(c);
    kes::edits::CciFiles files = kes::edits::buildCciFiles(edits);
    const std::string name = "cciunbun_" + std::to_string(set.dataSet);
    // The index is written before the data; if either write fails, the stage returns false at once
    // and the later data sets are not written.
    if (!writeOut(ctx, name + ".idx", files.index) || !writeOut(ctx, name + ".dat", files.data)) return false;
    model.versions["CCI_" + std::to_string(set.dataSet)] = set.label;
    report.read("NCCI pair rows", rows.size());
    report.wrote(name + " pairs", edits.size());
    if (!unknown.empty())
      report.note(name + ": " + std::to_string(unknown.size()) + " codes of its pairs are not in the compiled books");
    if (files.cutLists) report.note(name + ": lists longer than 32767 pairs were cut");
  }
  // The manifest parser keeps at most one ADDON line, so the primary_px files are written at most
  // once per run.
  for (const AddOnInput& addOn : manifest.addOns) {
    std::vector<AddOnRow> rows;
    if (!readTables(ctx, addOn.files, parseAddOnTable, &rows)) return false;
    auto lists = primaryProcedureLists(rows, addOn.editionDate);
    kes::edits::PrimaryPxFiles files = kes::edits::buildPrimaryPxFiles(lists);
    if (!writeOut(ctx, "primary_px.idx", files.index) || !writeOut(ctx, "primary_px.dat", files.lists)) return false;
    report.read("NCCI add-on rows", rows.size());
    report.wrote("primary_px add-on codes", lists.size());
  }
  return true;
}

// Registers runNcci as the stage "ncci" at the order kWriteEdits; it reads the books through
// model.find and sets model.versions.
StageRegistrar registrar("ncci", kWriteEdits, runNcci);

}  // namespace
}  // namespace kesdata
