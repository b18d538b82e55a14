// `kes update`: the Data Updates command without a window, for a scheduled job. Accepts every
// offered package in manifest order; the next start installs what was staged.
#include <cstdio>

#include "command.h"
#include "settings/message_sink.h"
#include "updates/data_updates.h"
#include "updates/data_updates_dialog.h"

namespace kes::tool {
namespace {

// The dialog's log box and progress bar on the terminal.
class PrintingView final : public kes::updates::UpdateView {
 public:
  void appendLog(std::string_view line) override {
    std::printf("%.*s\n", int(line.size()), line.data());
    std::fflush(stdout);
  }
  void clearLog() override {}
  void setProgress(int) override {}
};

int runUpdate(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: kes [--dir DIR] update\n");
    return 2;
  }
  PrintingView view;
  std::unique_ptr<kes::updates::DataUpdates> updates = kes::updates::makeDataUpdates(view);
  if (!updates->loadManifest()) {
    std::fprintf(stderr, "kes update: the manifest could not be read (see above)\n");
    return 1;
  }
  if (updates->items().empty()) {
    std::printf("%s\n", kes::updates::kNoUpdates);
    return 0;
  }
  for (const auto& item : updates->items()) {
    std::printf("Offered: %s  %s  %s  %lld\n", item.id.c_str(), item.name.c_str(),
                item.description.c_str(), static_cast<long long>(item.size));
  }
  if (!updates->downloadAll()) {
    std::fprintf(stderr, "kes update: %s\n", kes::updates::kDownloadFailed);
    return 1;
  }
  std::printf("Data was successfully downloaded and extracted!\nThe next start of the program "
              "(or of kes) installs it.\n");
  return 0;
}

const CommandRegistrar kUpdate("update",
                               "download the offered data updates (DataUpdates/); the next "
                               "start installs them; exit status 1 on failure",
                               runUpdate, false);

}  // namespace
}  // namespace kes::tool
