/*
 * Owns what a lookup dialog's commands use: the constructor records whether the working user was
 * created now and whether the install is networked, loads the CCI data and points g_cci at it,
 * while the user stores and the print view are made on demand, each only once.
 */
#include "lookup/windows/lookup_objects.h"

#include "print/windows/mprint.h"
#include "settings/process_state.h"
#include "userdata/user_information.h"
#include "userdata/user_stores.h"

namespace kes::lookup {

LookupObjects::LookupObjects()
    : userCreated_(userdata::createWorkingUserIfMissing()),
      network_(state().networkInstall),
      cci_(std::make_unique<CCI>()) {
  cci_->loadData(cci_->dataSetId());
  g_cci = cci_.get();
}

LookupObjects::~LookupObjects() {
  // Bookmarks are saved only when the stores were opened.
  if (stores_) stores_->bookmarks.Save();
}

void LookupObjects::openStores() {
  if (!stores_) stores_ = userdata::openUserStores(userCreated_, network_, userdata::storeDescriptions());
}

userdata::MBookMark* LookupObjects::bookmarks() { return stores_ ? &stores_->bookmarks : nullptr; }

userdata::StickyNotePair* LookupObjects::stickyNotes() { return stores_ ? &stores_->notes : nullptr; }

print::MPrint& LookupObjects::printView() {
  if (!printView_) printView_ = std::make_unique<print::MPrint>();
  return *printView_;
}

}  // namespace kes::lookup
