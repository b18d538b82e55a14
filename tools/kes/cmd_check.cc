// `kes check`: compares every file of the data folder with the folder's manifest, byte for byte.
#include <cstdio>

#include "command.h"
#include "settings/process_state.h"
#include "store/data_manifest.h"
#include "updates/data_updates.h"

namespace kes::tool {
namespace {

// Reads the manifest of the data folder, prints each problem that checkContents reports to stderr,
// and returns 0 only when no entry differs; any argument is a usage error with status 2.
int runCheck(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: kes [--dir DIR] check\n");
    return 2;
  }
  const std::filesystem::path data = kes::programPath("data");
  const std::filesystem::path manifestFile = data / kes::store::kDataManifestName;
  kes::store::DataManifest manifest;
  // A missing or unreadable manifest ends the check with status 1 before any file is compared,
  // because there is nothing to compare against.
  switch (kes::store::readDataManifest(manifestFile, manifest)) {
    case kes::store::ManifestRead::Missing:
      std::fprintf(stderr, "kes check: %s is missing: nothing to compare with\n",
                   manifestFile.c_str());
      return 1;
    case kes::store::ManifestRead::Damaged:
      std::fprintf(stderr, "kes check: %s is damaged\n", manifestFile.c_str());
      return 1;
    case kes::store::ManifestRead::Read:
      break;
  }
  std::vector<kes::store::DataFileProblem> problems = kes::store::checkContents(data, manifest);
  for (const auto& p : problems)
    std::fprintf(stderr, "kes check: %s: %s\n", (data / p.name).c_str(), p.what.c_str());
  // Staged downloads are only mentioned: they are not in the data folder yet, so they never change
  // the result.
  if (kes::updates::hasNewDataToMove(kes::state().settingsPath)) {
    std::printf("Downloaded data waits in %s; the next start installs it.\n",
                kes::programPath(kes::updates::kStagingDir).c_str());
  }
  if (!problems.empty()) {
    // For example, one damaged file out of three prints "1 of 3 data files damaged or missing".
    std::printf("%zu of %zu data files damaged or missing\n", problems.size(), manifest.size());
    return 1;
  }
  std::printf("%zu data files intact\n", manifest.size());
  return 0;
}

// Registered with readsData false, so the check skips the program start that moves staged data
// into place and opens the store.
const CommandRegistrar kCheck("check",
                              "compare every data file with the data folder's manifest "
                              "(size and CRC-32); exit status 1 when one differs",
                              runCheck, false);

}  // namespace
}  // namespace kes::tool
