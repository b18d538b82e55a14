// The crosscode sheets: CPT (a page per group of book and section), HCPCS (three groups) and
// ICD-9-CM Vol 3 (its CPT codes on one page).
#pragma once

#include "codes/packed_code.h"
#include "edits/windows/viewer_requests.h"
#include "edits/windows/viewer_sheet.h"

class QListView;

namespace kes::edits::ui {

enum class CrosscodeBook { Cpt, Hcpcs, Icd9Proc };

class CrosscodeSheet : public ViewerSheet {
  Q_OBJECT

 public:
  CrosscodeSheet(CrosscodeBook book, const PackedCode& code, QWidget* parent = nullptr);

  QListView* list(int page) const;
  const QString& selectedCrosscode() const { return selected_; }

 protected:
  void rememberState() override;

 private:
  void pageActivated();
  void pick();

  CrosscodeBook book_;
  QString selected_;
};

// The crosscodes command for the current code: the CPT, HCPCS or ICD-9-CM sheet by its type.
void openCrosscodeSheet(QWidget* parent, const PackedCode& code, const ViewerRequests& requests);

}  // namespace kes::edits::ui
