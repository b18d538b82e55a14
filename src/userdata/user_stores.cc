/*
 * Opens the bookmark and sticky-note stores of a lookup, after any conversion of old user files,
 * and loads both before handing them back.
 */
#include "userdata/user_stores.h"

#include "userdata/upgrade_user_files.h"
#include "userdata/user_information.h"

namespace kes::userdata {

std::unique_ptr<UserStores> openUserStores(bool userCreated, bool network,
                                           const DescribeCode& describe) {
  // The conversion runs before the stores are built, so the loads below read the converted files.
  if (userCreated) upgradeUserFiles(kWorkingUser);
  UserStorePaths paths = userStorePaths(network);
  std::optional<std::string> global;
  // The shared bookmark file is given only in a network installation; otherwise the store gets no
  // global file.
  if (network) global = paths.globalBookmarks;
  auto stores = std::unique_ptr<UserStores>(
      new UserStores{MBookMark(paths.personalBookmarks, global),
                     StickyNotePair(paths.personalDirectory, paths.sharedDirectory, describe)});
  stores->bookmarks.Load();
  stores->notes.load();
  return stores;
}

}  // namespace kes::userdata
