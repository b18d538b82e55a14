// Writes data/dataversions.ini: section DATA_VERSIONS, one key per data set.
#include "pipeline/report.h"
#include "pipeline/stage.h"
#include "model/code_model.h"
#include "settings/ini.h"

namespace kesdata {
namespace {

// Writes each entry of model.versions as a key of DATA_VERSIONS, one writeIniString call per key,
// and stops at the first failure. Keys written before the failure stay in the file. An empty map
// writes nothing and still succeeds.
bool runVersions(CompileContext& ctx, CodeModel& model) {
  std::string file = (ctx.outDir / "dataversions.ini").string();
  for (const auto& [key, value] : model.versions) {
    if (!writeIniString("DATA_VERSIONS", key, value, file)) {
      ctx.report->error("cannot write " + file);
      return false;
    }
  }
  ctx.report->wrote("dataversions.ini keys", model.versions.size());
  return true;
}

StageRegistrar registrar("versions", kWriteVersions, runVersions);

}  // namespace
}  // namespace kesdata
