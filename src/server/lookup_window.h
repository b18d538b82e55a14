// The lookup dialog (MBaseDialog, src/lookup/windows) as the window of a lookup operation:
// made in the operation's search mode, it searches the caller's text as soon as it shows; once
// it has ended, it hands back the chosen code, the mapped code of the other diagnosis set and
// the set a shared V code belongs to.
#pragma once

#include <memory>

#include "server/lookup_dialog.h"

namespace kes::lookup {
class MBaseDialog;
}

namespace kes::server {

class LookupWindow final : public LookupDialog {
 public:
  explicit LookupWindow(const LookupDialogRequest& request);
  ~LookupWindow() override;

  QDialog& window() override;
  LookupDialogOutcome outcome() const override;
  // Takes the first billable result (as `kes-window --demo` does), else the code shown, and
  // confirms; with nothing to confirm it cancels.
  void confirmUnattended() override;

  kes::lookup::MBaseDialog& dialog() const { return *dialog_; }

 private:
  void finishUnattended();

  std::unique_ptr<kes::lookup::MBaseDialog> dialog_;
};

}  // namespace kes::server
