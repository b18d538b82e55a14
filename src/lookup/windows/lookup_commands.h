// Everything the lookup window's toolbar and command buttons open, connected to the window:
// the objects it holds for them and the three groups of commands (the reference viewers,
// bookmarks and sticky notes, the bottom row). Made with the window and gone with it.
#pragma once

#include <memory>

#include "lookup/windows/lookup_objects.h"

namespace kes::lookup {

class BottomRowCommands;
class MBaseDialog;
class UserDataCommands;
class ViewerCommands;

class LookupCommands {
 public:
  explicit LookupCommands(MBaseDialog& dialog);
  ~LookupCommands();

  // When the window initialises: the conversion of old user files, then the user's stores.
  void initialise();

  LookupObjects& objects() { return objects_; }
  ViewerCommands& viewers() { return *viewers_; }
  UserDataCommands& userData() { return *userData_; }
  BottomRowCommands& bottomRow() { return *bottomRow_; }

 private:
  LookupObjects objects_;
  std::unique_ptr<ViewerCommands> viewers_;
  std::unique_ptr<UserDataCommands> userData_;
  std::unique_ptr<BottomRowCommands> bottomRow_;
};

}  // namespace kes::lookup
