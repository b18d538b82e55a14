// Sets the Medicare Code Editor flags of ICD-10-CM (v34) and ICD-9-CM (v32) codes and the
// MS-DRG CC, MCC and hospital-acquired-condition flags of ICD-10-CM codes. Malformed MCE
// lines are reported and skipped; codes the books do not hold are counted, not refused
// (the edit lists span more than one code-set year).
#include "derive/drg_appendix.h"
#include "derive/mce_file.h"
#include "derive/mce_flags.h"
#include "io/text.h"
#include "pipeline/report.h"
#include "pipeline/stage.h"

namespace kesdata {
namespace {

constexpr const char* kMce10 = "mce/MCE_Simple_Code_Edits_v34.txt";
constexpr const char* kMce9 = "mce/MCE_Simple_Code_Edits_v32.txt";
constexpr const char* kDrgAppendices = "msdrg/msdrg_v36_appendix_F_J.txt";

bool applyMceFile(CompileContext& ctx, CodeModel& model, const char* file, const char* label) {
  std::string text;
  if (!readWholeFile((ctx.sources / file).string(), &text)) {
    ctx.report->error(std::string("cannot read ") + file);
    return false;
  }
  ParseIssues issues;
  auto edits = parseMceFile(text, &issues);
  for (const ParseIssue& issue : issues) ctx.report->reject(file, issue.line, issue.why);
  MceApplyCounts counts = applyMceEdits(edits, model);
  ctx.report->read(std::string(label) + " edits", edits.size());
  ctx.report->read(std::string(label) + " edits applied", counts.applied);
  ctx.report->read(std::string(label) + " edits on codes not in the book", counts.unknownCode);
  ctx.report->read(std::string(label) + " edits of types without a colour code", counts.unusedType);
  return true;
}

bool runMceDrg(CompileContext& ctx, CodeModel& model) {
  if (!applyMceFile(ctx, model, kMce10, "MCE v34") || !applyMceFile(ctx, model, kMce9, "MCE v32"))
    return false;
  std::string text;
  if (!readWholeFile((ctx.sources / kDrgAppendices).string(), &text)) {
    ctx.report->error(std::string("cannot read ") + kDrgAppendices);
    return false;
  }
  auto marks = parseDrgAppendices(text);
  MceApplyCounts counts = applyDrgMarks(marks, model.icd10cm);
  ctx.report->read("MS-DRG appendix codes", marks.size());
  ctx.report->read("MS-DRG appendix codes applied", counts.applied);
  ctx.report->read("MS-DRG appendix codes not in the book", counts.unknownCode);
  // The CC, MCC and HAC lists are those of MS-DRG v36 (no FY2017 list is public here): the
  // version label says so where the Data Version dialog shows it.
  if (auto version = model.versions.find("ICD10CM"); version != model.versions.end())
    version->second += " (CC/MCC: MS-DRG v36)";
  return true;
}

StageRegistrar registrar("mce-drg", kDeriveFlags, runMceDrg);

}  // namespace
}  // namespace kesdata
