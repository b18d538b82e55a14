// A plain lookup window that stands in for the lookup dialog until that is wired in
// (lookup_dialog_factory.cc): the search text, the code it reads as with its description, and
// in the diagnosis modes the mapped code of the other set and the set of a shared V code.
#pragma once

#include <QDialog>
#include <string>

#include "server/lookup_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kes::server {

class StandInLookupDialog final : public QDialog, public LookupDialog {
  Q_OBJECT

 public:
  explicit StandInLookupDialog(const LookupDialogRequest& request, QWidget* parent = nullptr);

  QDialog& window() override { return *this; }
  LookupDialogOutcome outcome() const override;

 private:
  // Enter in the search field, and at once for the caller's text: reads the text as a code and
  // shows its description from the master store.
  void runSearch();
  bool diagnosisMode() const;

  int mode_;
  std::string code_, description_;
  QLineEdit* search_;
  QLineEdit* selected_;
  QLineEdit* mappedCode_ = nullptr;
  QLineEdit* mappedDescription_ = nullptr;
  QComboBox* vCodeSet_ = nullptr;
  QPushButton* ok_;
};

}  // namespace kes::server
