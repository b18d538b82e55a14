#include "server/lookup_window.h"

#include <QPushButton>
#include <QTimer>

#include "codes/code_types.h"
#include "codes/keslib.h"
#include "lookup/windows/lookup_demo.h"
#include "lookup/windows/lookup_dialog.h"
#include "server/child_windows.h"
#include "ui/text_codec.h"

namespace kes::server {
namespace {

// The diagnosis set of the code the user confirmed. The dialog remembers the set the user
// named for a typed V code; a V code picked afterwards from the results or the listing is in
// the book of its line, which is what counts.
int codeSetOf(const kes::lookup::MBaseDialog& dialog) {
  const PackedCode code = dialog.currentCode();
  if (code.IsValid() && code.CodeType() == CT_ICD9_VOL12) return CF_ICD9;
  if (code.IsValid() && code.CodeType() == CT_ICD10CM) return CF_ICD10;
  return dialog.resolvedCodeSet();
}

}  // namespace

LookupWindow::LookupWindow(const LookupDialogRequest& request)
    : dialog_(std::make_unique<kes::lookup::MBaseDialog>(request.mode)) {
  dialog_->setInitialText(ui::fromData(request.initialText));
}

LookupWindow::~LookupWindow() = default;

QDialog& LookupWindow::window() { return *dialog_; }

LookupDialogOutcome LookupWindow::outcome() const {
  LookupDialogOutcome out;
  out.confirmed = dialog_->result() == QDialog::Accepted;
  out.code = ui::toData(dialog_->chosenCode());
  out.description = ui::toData(dialog_->chosenDescription());
  out.mappedCode = ui::toData(dialog_->mappedCode());
  out.mappedDescription = ui::toData(dialog_->mappedDescription());
  out.resolvedCodeSet = codeSetOf(*dialog_);
  return out;
}

void LookupWindow::confirmUnattended() {
  // Queued behind the search the dialog starts once it has shown.
  QTimer::singleShot(0, dialog_.get(), [this] { finishUnattended(); });
}

void LookupWindow::finishUnattended() {
  // A question of the search is open (its event loop runs this): close it, let the search
  // finish, then come back.
  if (closeChildWindows(*dialog_)) {
    QTimer::singleShot(0, dialog_.get(), [this] { finishUnattended(); });
    return;
  }
  kes::lookup::selectFirstBillable(*dialog_);
  if (dialog_->okButton().isEnabled()) dialog_->okButton().click();
  else dialog_->reject();
}

}  // namespace kes::server
