// The bookmark and sticky-note stores a lookup opens when its window initialises.
#pragma once

#include <memory>

#include "userdata/bookmark_store.h"
#include "userdata/code_text.h"
#include "userdata/sticky_note_pair.h"

namespace kes::userdata {

struct UserStores {
  MBookMark bookmarks;
  StickyNotePair notes;
};

// When the working user was created at this start, first converts the old user files; then
// builds both stores on the user-data tree (the shared user's files only in a network
// installation) and loads them.
std::unique_ptr<UserStores> openUserStores(bool userCreated, bool network,
                                           const DescribeCode& describe);

}  // namespace kes::userdata
