// Reads the supplement of licensed record types (a licensee's, or the invented sample).
// Malformed lines and lines about codes the books do not hold are reported and skipped:
// the rest of the reference data is still worth shipping.
#include "io/text.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "sources/supplement/supplement.h"

namespace kesdata {
namespace {

constexpr const char* kDrgWeights = "msdrg/msdrg_v34_fy2017_weights.tsv";

bool runSupplement(CompileContext& ctx, CodeModel& model) {
  Report& report = *ctx.report;
  std::string text;
  ParseIssues issues;
  std::map<int, DrgRow> drgs;
  if (readWholeFile((ctx.sources / kDrgWeights).string(), &text)) {
    drgs = parseDrgWeights(text, &issues);
    for (const ParseIssue& issue : issues) report.reject(kDrgWeights, issue.line, issue.why);
    report.read("MS-DRG weights rows", drgs.size());
  } else {
    report.note(std::string("no ") + kDrgWeights + ": DRG records cannot be made");
  }
  if (!readWholeFile(ctx.supplementFile.string(), &text)) {
    report.error("cannot read supplement file " + ctx.supplementFile.string());
    return false;
  }
  issues.clear();
  SupplementCounts counts = applySupplement(text, drgs, model, &issues);
  for (const ParseIssue& issue : issues) report.reject(ctx.supplementFile, issue.line, issue.why);
  report.read("supplement records", counts.records);
  report.read("supplement versions", counts.versions);
  return true;
}

StageRegistrar registrar("supplement", kReadSupplement, runSupplement);

}  // namespace
}  // namespace kesdata
