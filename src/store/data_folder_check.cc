/*
 * Compares the data folder with its manifest by file size only, and reports any mismatch both to
 * the error log and in a single message box. A missing manifest passes the check. A damaged
 * manifest counts as one problem.
 */
#include "store/data_folder_check.h"

#include <string>
#include <vector>

#include "settings/log.h"
#include "settings/message_sink.h"
#include "store/data_manifest.h"

namespace kes::store {
namespace {

constexpr const char* kOperation = "TIndex::TIndex()";
// At most this many problems are named in the message and the rest are only counted, while the log
// gets every one.
constexpr size_t kNamedInMessage = 8;

}  // namespace

bool checkDataFolderAtStart(const std::filesystem::path& dataDir) {
  DataManifest manifest;
  std::vector<DataFileProblem> problems;
  switch (readDataManifest(dataDir / kDataManifestName, manifest)) {
    case ManifestRead::Missing:
      return true;  // a folder from before manifests, or one built by hand
    case ManifestRead::Damaged:
      problems.push_back({kDataManifestName, "damaged"});
      break;
    case ManifestRead::Read:
      problems = checkSizes(dataDir, manifest);
      break;
  }
  if (problems.empty()) return true;
  std::string list;
  for (size_t i = 0; i < problems.size(); ++i) {
    const DataFileProblem& p = problems[i];
    logError(kOperation, "Damaged data file - " + (dataDir / p.name).string() + ": " + p.what);
    if (i < kNamedInMessage) list += "    " + p.name + ": " + p.what + "\n";
  }
  // With 11 problems, 8 are listed and the message adds "... and 3 more".
  if (problems.size() > kNamedInMessage)
    list += "    ... and " + std::to_string(problems.size() - kNamedInMessage) + " more\n";
  messages().show("The data folder " + dataDir.string() +
                      " is damaged or incomplete:\n\n" + list +
                      "\nCodes may show without descriptions or listings until the data is "
                      "installed again. Please call technical support for help.",
                  "Error!", Buttons::Ok, Icon::Error);
  return false;
}

}  // namespace kes::store
