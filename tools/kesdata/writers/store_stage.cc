// Writes the master store, the three tabular file sets, the V-code lists and the CPT code
// sequence files from the code model.
#include <filesystem>

#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "store/writer/master_store_writer.h"
#include "store/writer/tabular_writer.h"
#include "writers/code_seq_writer.h"
#include "writers/store_model.h"
#include "writers/store_stage.h"
#include "writers/vcode_lists.h"

namespace kesdata {
namespace {

// Takes the set by value, so fitTabularTexts changes a copy and the model's sets stay as they are.
// The reported "lines" count is the writer's result.codes, not a count taken from the set.
bool writeTabular(kes::store::TabularSet set, const std::filesystem::path& prefix,
                  const char* label, Report& report) {
  // Cut texts produce only a note, not an error; writing goes on.
  if (size_t cut = fitTabularTexts(set))
    report.note(std::to_string(cut) + " " + label + " texts cut to one line of at most 1999 characters");
  kes::store::StoreWriteResult result = kes::store::writeTabularSet(set, prefix);
  if (!result.ok) {
    report.error(std::string(label) + ": " + result.error);
    return false;
  }
  report.wrote(std::string(label) + " sections", set.sections.size());
  report.wrote(std::string(label) + " headings", set.headings.size());
  report.wrote(std::string(label) + " lines", result.codes);
  return true;
}

}  // namespace

// The order matters. Descriptions and line flags are added to the model before the records are
// collected and counted, and before the tabular sets are copied. The master store is written
// first, and writing stops at the first failure, leaving files written before it in place.
bool writeStoreFiles(CodeModel& model, const std::filesystem::path& dir, Report& report) {
  fillDescriptions(model);
  stampLineFlags(model);

  std::vector<kes::store::CodeRecords> records = collectRecords(model);
  countRecords(model, report);
  kes::store::StoreWriteResult store = kes::store::writeMasterStore(records, dir);
  if (!store.ok) {
    report.error("master store: " + store.error);
    return false;
  }
  report.wrote("master store codes", store.codes);

  // Short-circuits: a failed set is reported inside writeTabular, and the sets after it are not
  // written. The ch set is assembled from the CPT and HCPCS sets already stamped above.
  if (!writeTabular(model.tabular.i10, dir / "i10_tabular", "i10_tabular", report) ||
      !writeTabular(model.tabular.i9, dir / "i9_tabular", "i9_tabular", report) ||
      !writeTabular(assembleChSet(model.tabular), dir / "ch_tabular", "ch_tabular", report))
    return false;

  std::string error;
  VCodeLists lists = collectVCodes(model);
  // Both writers set the same `error`. The code sequence files are written only after all three
  // V-code lists succeed.
  if (!writeVCodeLists(lists, dir, &error) || !writeCodeSeqFiles(model.cpt, dir, &error)) {
    report.error(error);
    return false;
  }
  report.wrote("I9V1VCodes.dat codes", lists.icd9.size());
  report.wrote("I10VCodes.dat codes", lists.icd10.size());
  report.wrote("overlapvcodes.dat codes", lists.overlap.size());
  // Reports the CPT book size. writeCodeSeqFiles fails when the book has more codes than an int16
  // count holds, so a successful write holds every code.
  report.wrote("code_seq.idx codes", model.cpt.size());
  return true;
}

namespace {

// Writes into the compile context's output folder and reports through the context's report.
bool runStore(CompileContext& ctx, CodeModel& model) {
  return writeStoreFiles(model, ctx.outDir, *ctx.report);
}

StageRegistrar registrar("store", kWriteStore, runStore);

}  // namespace
}  // namespace kesdata
