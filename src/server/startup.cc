/*
 * Runs start-up in a fixed order: process state, working directory, then any staged data move
 * behind the notice window, and only then the caller's openData step. ServerData owns the store
 * objects and publishes them through the globals g_index and g_codeSeq for as long as it lives.
 */
#include "server/startup.h"

#include <unistd.h>

#include "codes/code_seq.h"
#include "settings/log.h"
#include "settings/message_sink.h"
#include "settings/process_state.h"
#include "store/t_index.h"
#include "updates/data_updates.h"

namespace kes::server {

ServerData::ServerData() = default;

// Clears the globals before the unique pointers destroy their objects, so no reader is left
// holding a pointer to a destroyed object.
ServerData::~ServerData() {
  g_index = nullptr;
  g_codeSeq = nullptr;
}

void ServerData::open() {
  codeSeq_ = std::make_unique<CodeSeq>();
  index_ = std::make_unique<TIndex>();
  g_codeSeq = codeSeq_.get();
  g_index = index_.get();
}

bool startUp(const std::string& programDir, StartupNotice& notice,
             const std::function<void()>& openData) {
  initProcessState(programDir);
  // Relative names resolve against the program directory, as every reader expects.
  if (::chdir(state().programDir.c_str()) != 0)
    logError("CZorvApp::InitInstance()",
             "Cannot change to the program directory " + state().programDir);
  // The notice appears only when the settings file announces staged data. A failed move returns
  // before openData, so the store is not opened after a failed move.
  if (updates::hasNewDataToMove(state().settingsPath)) {
    notice.show(
        "New data identified.\n Please wait a few seconds while new data is transfered to "
        "correct location.");
    const bool moved = updates::DataUpdates::moveNewData(state().settingsPath);
    notice.close();
    if (!moved) {
      messages().show(
          "Error encountered while trying to move new data updates!\n\nProgram can not run until "
          "problem is fixed.  Please call technical support for help.",
          "", Buttons::Ok, Icon::Error);
      return false;
    }
  }
  openData();
  return true;
}

}  // namespace kes::server
