// What a lookup dialog holds for its toolbar and commands: the working user, the CCI edits
// (installed in their process-wide slot), the notes object, the user's bookmark and
// sticky-note stores and the print view. Made with the dialog, the stores opened when its
// window initialises, all gone with it.
#pragma once

#include <memory>

#include "edits/cci.h"
#include "edits/code_notes.h"

namespace kes::print {
class MPrint;
}
namespace kes::userdata {
struct UserStores;
class MBookMark;
class StickyNotePair;
}  // namespace kes::userdata

namespace kes::lookup {

class LookupObjects {
 public:
  // Creates the working user when it is missing, loads the CCI edits of the user's edition
  // and installs them in g_cci.
  LookupObjects();
  // Saves the personal bookmarks.
  ~LookupObjects();
  LookupObjects(const LookupObjects&) = delete;
  LookupObjects& operator=(const LookupObjects&) = delete;

  // When the working user was created now, first converts the old user files (with their
  // questions); then opens the stores of the working user, and of the shared user in a
  // network installation.
  void openStores();

  bool userCreated() const { return userCreated_; }
  bool network() const { return network_; }
  CCI& cci() { return *cci_; }
  CodeNotes& notes() { return notes_; }
  // Null until openStores.
  userdata::MBookMark* bookmarks();
  userdata::StickyNotePair* stickyNotes();
  // The printer, paper and margins of this dialog's print jobs, made on first use.
  print::MPrint& printView();

 private:
  bool userCreated_;
  bool network_;
  std::unique_ptr<CCI> cci_;
  CodeNotes notes_;
  std::unique_ptr<userdata::UserStores> stores_;
  std::unique_ptr<print::MPrint> printView_;
};

}  // namespace kes::lookup
