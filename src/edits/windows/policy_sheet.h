// The CMS Pub-100 policy sheet of a CPT or HCPCS code: one page per policy.
#pragma once

#include "codes/packed_code.h"
#include "edits/windows/viewer_requests.h"
#include "edits/windows/viewer_sheet.h"

namespace kes::edits::ui {

class PolicySheet : public ViewerSheet {
  Q_OBJECT

 public:
  static constexpr int kWindowNumber = 33007;

  explicit PolicySheet(const PackedCode& code, QWidget* parent = nullptr);

 signals:
  // Reported when the sheet closes (the lookup window ignores it).
  void windowClosed(int windowNumber);
};

void openPolicySheet(QWidget* parent, const PackedCode& code, const ViewerRequests& requests);

}  // namespace kes::edits::ui
