// Reads the CPT file (a licensee's, or the invented sample). Any malformed line fails the
// compile: a partial CPT book would silently lose codes.
#include "io/text.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "sources/cpt/cpt_book.h"
#include "sources/cpt/cpt_file.h"

namespace kesdata {
namespace {

bool runCpt(CompileContext& ctx, CodeModel& model) {
  Report& report = *ctx.report;
  std::string text;
  if (!readWholeFile(ctx.cptFile.string(), &text)) {
    report.error("cannot read CPT file " + ctx.cptFile.string());
    return false;
  }
  ParseIssues issues;
  CptFile file = parseCptFile(text, &issues);
  for (const ParseIssue& issue : issues) report.reject(ctx.cptFile, issue.line, issue.why);
  if (!issues.empty()) {
    report.error(ctx.cptFile.string() + ": malformed lines; the CPT book would be incomplete");
    return false;
  }
  std::string error;
  if (!addCptBook(file, model, &error)) {
    report.error(ctx.cptFile.string() + ": " + error);
    return false;
  }
  report.read("CPT codes", model.cpt.size());
  report.read("CPT ranges", file.ranges.size());
  model.versions["CPT"] = file.version.empty() ? "Unknown" : file.version;
  return true;
}

StageRegistrar registrar("cpt", kReadCpt, runCpt);

}  // namespace
}  // namespace kesdata
