/*
 * Opens the program's data in the same order as the program's own start: staged update data is
 * moved first, then the CPT sequence list and the master store are created. The store is checked
 * to open and the data folder to be intact. Only then are both published as g_codeSeq and g_index.
 * On each failure it prints a message and returns kExitDataUnusable with the globals left unset.
 * `data` owns the objects, so the caller must keep it alive while the globals are in use.
 */
#include "startup.h"

#include <cstdio>

#include "settings/process_state.h"
#include "updates/data_updates.h"

namespace kes::tool {

int openData(OpenedData& data) {
  const ProcessState& s = kes::state();
  // The move happens before TIndex is constructed, so the store opens the files just installed
  // rather than the old ones.
  if (kes::updates::hasNewDataToMove(s.settingsPath)) {
    std::fprintf(stderr, "kes: installing the data downloaded by the last update ...\n");
    if (!kes::updates::DataUpdates::moveNewData(s.settingsPath)) {
      std::fprintf(stderr,
                   "kes: Error encountered while trying to move new data updates!\n\nProgram can "
                   "not run until problem is fixed.  Please call technical support for help.\n");
      return kExitDataUnusable;
    }
  }
  data.codeSeq = std::make_unique<CodeSeq>();
  data.index = std::make_unique<TIndex>();
  if (!data.index->IsOpen()) {
    std::fprintf(stderr,
                 "kes: the master store (%sdata/mdix_btree.idx, mdix.idx, mdix.dat) cannot be "
                 "opened: a file is missing, empty or damaged\n",
                 s.programDir.c_str());
    return kExitDataUnusable;
  }
  if (!data.index->DataFolderIntact()) {
    std::fprintf(stderr, "kes: the data folder is damaged or incomplete; \"kes check\" lists the "
                         "damaged files\n");
    return kExitDataUnusable;
  }
  g_codeSeq = data.codeSeq.get();
  g_index = data.index.get();
  return 0;
}

}  // namespace kes::tool
